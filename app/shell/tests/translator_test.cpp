/*
 * Checks that loading a language file through the HTranslator singleton switches the program's own
 * texts, Qt's dialog texts and the default locale together, and that a failed load drops what was
 * loaded before without signalling. Qt's catalogues are chosen from the language file's name and
 * read whole, either at load time or ahead of time by QtCatalogueStore, which keys what it holds
 * by folder as well as by name. The tests share one installed translator, so each load changes the
 * language the next test starts from. Data rows run in order, so the "english again" row follows
 * the other languages.
 */
#include "message_guard.h"
#include "markpen.h"
#include "shell/data_common.h"
#include "shell/h_translator.h"
#include "shell/qml_registration.h"
#include "shell/qt_catalogue_store.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TranslatorTest : public QObject {
    Q_OBJECT

private slots:
    // Installs the message guard first so that messages raised while resources load are caught
    // too, then installs the translator on the application so every tr lookup goes through it.
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { m_guard.verify(); }

    void translator_loads_every_language_data();
    void translator_loads_every_language();
    void qt_texts_follow_the_language_data();
    void qt_texts_follow_the_language();
    void qt_catalogues_by_language();
    void translations_outlive_their_files();
    void catalogues_read_ahead();
    void translator_same_file_twice_signals_twice();
    void translator_unknown_file_discards_and_is_silent();
    void edition_fixed_values();

private:
    roadtest::MessageGuard m_guard;
};

void TranslatorTest::initTestCase()
{
    m_guard.install();
    init_app_resources();
    QCoreApplication::installTranslator(HTranslator::instance());
}

// Tears down both singletons so that neither outlives the test run.
void TranslatorTest::cleanupTestCase()
{
    DataCommon::destroy();
    HTranslator::destroy();
}

void TranslatorTest::translator_loads_every_language_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("simplified") << "language/PyravueCN.qm" << QString::fromUtf8("红外分析处理软件");
    QTest::newRow("english") << "language/PyravueEN.qm" << "Infrared analysis and processing software";
    QTest::newRow("traditional") << "language/PyravueHK.qm" << QString::fromUtf8("紅外分析處理軟體");
    QTest::newRow("russian") << "language/PyravueRU.qm"
                             << QString::fromUtf8("Программа анализа и обработки тепловизионных изображений");
    QTest::newRow("hungarian") << "language/PyravueHU.qm" << QString::fromUtf8("Infravörös elemző és feldolgozó szoftver");
}

// A single load must raise exactly one language signal from the translator and one from
// DataCommon. The setting's name is built from a fixed prefix plus the translated title.
void TranslatorTest::translator_loads_every_language()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    DataCommon* common = DataCommon::instance();
    QSignalSpy translator_spy(HTranslator::instance(), &HTranslator::sig_language_changed);
    QSignalSpy common_spy(common, &DataCommon::sig_language_changed);
    QVERIFY(HTranslator::instance()->load(file));
    QCOMPARE(translator_spy.count(), 1);
    QCOMPARE(common_spy.count(), 1);
    QCOMPARE(common->software_title(), title);
    // The property name is used as it stands; the lookup is by that exact string.
    QCOMPARE(common->property("strSettingSofwareName").toString(), QStringLiteral("Korvane ") + title);
}

void TranslatorTest::qt_texts_follow_the_language_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("look_in");
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("russian") << "language/PyravueRU.qm" << QString::fromUtf8("Отмена")
                             << QString::fromUtf8("Перейти к:") << QLocale(QLocale::Russian, QLocale::Russia);
    QTest::newRow("english") << "language/PyravueEN.qm" << "Cancel" << "Look in:"
                             << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("simplified") << "language/PyravueCN.qm" << QString::fromUtf8("取消")
                                << QString::fromUtf8("查找范围：") << QLocale(QLocale::Chinese, QLocale::China);
    QTest::newRow("hungarian") << "language/PyravueHU.qm" << QString::fromUtf8("Mégse")
                               << QString::fromUtf8("Keresés itt:") << QLocale(QLocale::Hungarian, QLocale::Hungary);
    QTest::newRow("traditional") << "language/PyravueHK.qm" << QString::fromUtf8("取消")
                                 << QString::fromUtf8("尋找於：")
                                 << QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::HongKong);
    // Back to English after another language: no Qt text stays behind.
    QTest::newRow("english again") << "language/PyravueEN.qm" << "Cancel" << "Look in:"
                                   << QLocale(QLocale::English, QLocale::UnitedStates);
}

// Qt's own dialogs speak the chosen language, as built after the switch,
// and write dates and sizes as it does.
void TranslatorTest::qt_texts_follow_the_language()
{
    QFETCH(QString, file);
    QFETCH(QString, cancel);
    QFETCH(QString, look_in);
    QFETCH(QLocale, locale);
    // The button box and file dialog are built after the load, because each widget reads its texts
    // when it is built.
    QVERIFY(HTranslator::instance()->load(file));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);
    QFileDialog dialog;
    // A non-native dialog builds its own child widgets, so the look-in label can be found by its
    // object name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), look_in);
    // The default locale must follow the language too. It is checked through its name and through
    // the short date format of one fixed day, compared with the expected locale's format.
    QCOMPARE(QLocale().name(), locale.name());
    QCOMPARE(dialog.locale().name(), locale.name());
    const QDate day(2026, 12, 12);
    QCOMPARE(QLocale().toString(day, QLocale::ShortFormat), locale.toString(day, QLocale::ShortFormat));
}

void TranslatorTest::qt_catalogues_by_language()
{
    // Each language file maps to a list of Qt catalogue names, and the first entry is qtbase for
    // that language. Hong Kong maps to zh_TW, while English and an unknown file map to none.
    QCOMPARE(HTranslator::qt_catalogues(QStringLiteral("language/PyravueRU.qm")).first(), QStringLiteral("qtbase_ru"));
    QCOMPARE(HTranslator::qt_catalogues(QStringLiteral("language/PyravueHU.qm")).first(), QStringLiteral("qtbase_hu"));
    QCOMPARE(HTranslator::qt_catalogues(QStringLiteral("language/PyravueCN.qm")).first(),
             QStringLiteral("qtbase_zh_CN"));
    QCOMPARE(HTranslator::qt_catalogues(QStringLiteral("language/PyravueHK.qm")).first(),
             QStringLiteral("qtbase_zh_TW"));
    QVERIFY(HTranslator::qt_catalogues(QStringLiteral("language/PyravueEN.qm")).isEmpty());
    QVERIFY(HTranslator::qt_catalogues(QStringLiteral("language/PyravueXX.qm")).isEmpty());
    // A file that is not there loads none of Qt's either: no Russian
    // buttons under the source texts.
    QVERIFY(HTranslator::instance()->load(QStringLiteral("language/PyravueRU.qm")));
    // A failed load after Russian must leave the source texts showing, not Russian: the earlier
    // catalogues are dropped and the translator ends empty.
    QVERIFY(!HTranslator::instance()->load(QStringLiteral("language/PyravueXX.qm")));
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    QVERIFY(HTranslator::instance()->isEmpty());
}

// The catalogues are read whole when loaded: a file changed or cut short
// afterwards changes no text, and no translation waits on a file's page.
void TranslatorTest::translations_outlive_their_files()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString qt_folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    const QString catalogue = folder.filePath(QStringLiteral("qtbase_ru.qm"));
    QVERIFY(QFile::copy(qt_folder + QStringLiteral("/qtbase_ru.qm"), catalogue));
    // The Qt folder is reset right after the load and before the check. QVERIFY returns early on
    // failure, so checking first could leave the temporary folder set for the tests that follow.
    HTranslator::set_qt_folder(folder.path());
    const bool loaded = HTranslator::instance()->load(QStringLiteral("language/PyravueRU.qm"));
    HTranslator::set_qt_folder(QString());
    QVERIFY(loaded);
    QFile file(catalogue);
    // Overwriting the copied catalogue with 64 zero bytes after the load must change nothing. The
    // Russian Cancel text and title that follow prove the texts were read into memory.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(QByteArray(64, '\0')) == 64);
    file.close();
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("Отмена"));
    QCOMPARE(DataCommon::instance()->software_title(),
             QString::fromUtf8("Программа анализа и обработки тепловизионных изображений"));
}

// Catalogues read ahead are held whole: found without their files, each
// under the name asked (a territory falls back to its language's file), and
// only for the folder they were read from.
void TranslatorTest::catalogues_read_ahead()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString qt_folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    QVERIFY(QFile::copy(qt_folder + QStringLiteral("/qtbase_ru.qm"), folder.filePath(QStringLiteral("qtbase_ru.qm"))));
    QVERIFY(QFile::copy(qt_folder + QStringLiteral("/qtbase_ru.qm"), folder.filePath(QStringLiteral("qtbase_zh.qm"))));
    QFile original(qt_folder + QStringLiteral("/qtbase_ru.qm"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();

    // The store is asked for three names, and wait() runs before the folder is removed. Removing
    // it while reads are still running would make the results depend on timing.
    QtCatalogueStore store;
    store.prefetch(folder.path(), {QStringLiteral("qtbase_ru"), QStringLiteral("qtbase_zh_TW"),
                                   QStringLiteral("qtbase_hu")});
    store.wait();
    QVERIFY(QDir(folder.path()).removeRecursively());

    // The folder holds only ru and zh copies, both with the bytes of the Russian catalogue.
    // qtbase_zh_TW therefore falls back to qtbase_zh and must equal those bytes. qtbase_hu was
    // asked for but is missing, so it is found and empty: a miss is held as an empty entry.
    // qtdeclarative_ru was never asked for and is not found at all.
    const struct {
        const char* catalogue;
        bool found;
        bool empty;
    } cases[] = {
        {"qtbase_ru", true, false},
        {"qtbase_zh_TW", true, false},
        {"qtbase_hu", true, true},       // looked for, not there
        {"qtdeclarative_ru", false, false},  // never asked
    };
    for (const auto& c : cases) {
        QByteArray data;
        QCOMPARE(store.find(folder.path(), QString::fromLatin1(c.catalogue), &data), c.found);
        if (c.found) {
            QCOMPARE(data.isEmpty(), c.empty);
            QVERIFY(c.empty || data == bytes);
        }
    }
    QByteArray data;
    // The same name asked for under a different folder is not found, since entries are held per
    // folder.
    QVERIFY(!store.find(qt_folder, QStringLiteral("qtbase_ru"), &data));
}

// Loading the same file twice is not skipped, and each load signals.
void TranslatorTest::translator_same_file_twice_signals_twice()
{
    QSignalSpy spy(HTranslator::instance(), &HTranslator::sig_language_changed);
    QVERIFY(HTranslator::instance()->load(QStringLiteral("language/PyravueEN.qm")));
    QVERIFY(HTranslator::instance()->load(QStringLiteral("language/PyravueEN.qm")));
    QCOMPARE(spy.count(), 2);
}

void TranslatorTest::translator_unknown_file_discards_and_is_silent()
{
    QVERIFY(HTranslator::instance()->load(QStringLiteral("language/PyravueEN.qm")));
    QCOMPARE(DataCommon::instance()->software_title(), QStringLiteral("Infrared analysis and processing software"));
    QSignalSpy spy(HTranslator::instance(), &HTranslator::sig_language_changed);
    // Four names are tried: a missing catalogue, an empty name, a path outside the language folder
    // and an existing resource that is not a catalogue. Each load must fail, none may signal, and
    // the English loaded just before is discarded.
    for (const char* name : {"language/PyravueXX.qm", "", "../etc/passwd", "images/pyravue.svg"}) {
        QVERIFY(!HTranslator::instance()->load(QString::fromLatin1(name)));
    }
    QCOMPARE(spy.count(), 0);
    // The English messages are gone: the source texts show.
    QCOMPARE(DataCommon::instance()->software_title(), QString::fromUtf8("红外分析处理软件"));
}

void TranslatorTest::edition_fixed_values()
{
    DataCommon* common = DataCommon::instance();
    // The edition's settings are fixed values, checked against exact numbers and flags.
    QCOMPARE(common->property("nSettingSoftwareVersion").toInt(), 2);
    QCOMPARE(common->property("nSettingPlayerVersion").toInt(), 2);
    QCOMPARE(common->property("nSettingImageVersion").toInt(), 1);
    QCOMPARE(common->property("nSettingResearchVersion").toInt(), 0);
    QCOMPARE(common->property("bIsEnableDetectRule").toBool(), false);
    QCOMPARE(common->property("bIsEnableReportEdit").toBool(), true);
    QVERIFY(!common->is_null_company());
    QVERIFY(!common->software_about().isEmpty());
    // The window icon and the overlay logo are in the resources, and the
    // logo reads as a picture.
    QVERIFY(QFile::exists(QUrl(common->software_icon()).path().prepend(QLatin1Char(':'))));
    // The format is decided from the content, so the logo must decode as an image whatever its
    // extension says, and markpen must then accept the same resource path.
    QImageReader logo(QStringLiteral(":/images/logo_kor.png"));
    logo.setDecideFormatFromContent(true);
    const QImage picture = logo.read();
    QVERIFY2(!picture.isNull(), qPrintable(logo.errorString()));
    QVERIFY(markpen_set_logo(":/images/logo_kor.png"));
}

QTEST_MAIN(TranslatorTest)
#include "translator_test.moc"
