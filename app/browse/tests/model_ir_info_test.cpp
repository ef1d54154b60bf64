// File information of pictures, plain pictures and recordings; sizes; ids
// the QML holds that name nothing.
#include "browse/model_ir_info.h"
#include "shell/h_translator.h"
#include "shell/qml_registration.h"
#include "message_guard.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QtTest>

class ModelIRInfoTest : public QObject {
    Q_OBJECT

private slots:
    // The guard is installed once, before any test, and checked after every test in cleanup.
    void initTestCase()
    {
        m_guard.install();
        init_app_resources();
    }
    void cleanup() { m_guard.verify(); }
    void size_text_data();
    void size_text();
    void image_info_of_radiometric_picture();
    void image_info_of_plain_picture();
    void video_info_of_recording();
    void unknown_ids_answer_nothing();

private:
    roadtest::MessageGuard m_guard;
    // Holds the pictures the tests generate for as long as the test object lives.
    QTemporaryDir m_dir;
};

// Units step by 1024, and a size moves up only when it is strictly above one unit: 1024 stays
// "1024.0 B", while 1025 becomes "1.0 KB". Past TB there is no larger unit, so 5000 TB stays in
// TB. The decimal separator and unit letters follow the translation loaded, such as a comma for
// Russian and Hungarian.
void ModelIRInfoTest::size_text_data()
{
    // The translation loaded ("" for the source language), the size, its text.
    QTest::addColumn<QString>("language");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << "" << qint64(0) << "0.0 B";
    QTest::newRow("1024") << "" << qint64(1024) << "1024.0 B";
    QTest::newRow("1025") << "" << qint64(1025) << "1.0 KB";
    QTest::newRow("1.5 MB") << "" << qint64(1536 * 1024) << "1.5 MB";
    QTest::newRow("2 GB") << "" << (qint64(2) << 30) << "2.0 GB";
    QTest::newRow("3 TB") << "" << (qint64(3) << 40) << "3.0 TB";
    QTest::newRow("beyond TB") << "" << (qint64(5000) << 40) << "5000.0 TB";
    const QString russian = QStringLiteral("language/PyravueRU.qm");
    QTest::newRow("ru 1024") << russian << qint64(1024) << "1024,0 Б";
    QTest::newRow("ru 1.5 KB") << russian << qint64(1536) << "1,5 КБ";
    QTest::newRow("ru 1.5 MB") << russian << qint64(1536 * 1024) << "1,5 МБ";
    QTest::newRow("ru 2 GB") << russian << (qint64(2) << 30) << "2,0 ГБ";
    QTest::newRow("ru beyond TB") << russian << (qint64(5000) << 40) << "5000,0 ТБ";
    QTest::newRow("en 1.5 KB") << "language/PyravueEN.qm" << qint64(1536) << "1.5 KB";
    QTest::newRow("hu 1.5 KB") << "language/PyravueHU.qm" << qint64(1536) << "1,5 KB";
}

void ModelIRInfoTest::size_text()
{
    QFETCH(QString, language);
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    // The locale is saved so that it can be restored after the translator changes it.
    const QLocale before;
    if (!language.isEmpty()) {
        QCoreApplication::installTranslator(HTranslator::instance());
        QVERIFY(HTranslator::instance()->load(language));
    }
    const QString shown = ModelIRInfo::size_text(bytes);
    // The translator and locale are undone before the comparison, because a failing QCOMPARE
    // returns at once and would otherwise carry the translation into the next row.
    HTranslator::destroy();
    QLocale::setDefault(before);
    QCOMPARE(shown, text);
}

// The radiometric sample is reported as type 1 at 640 x 512, with both times parseable in the
// given formats.
void ModelIRInfoTest::image_info_of_radiometric_picture()
{
    ModelIRInfo model;
    const QString path = QCoreApplication::applicationDirPath() + "/samples/sample.jpg";
    const QJsonObject info = model.get_ir_image_info(path);
    QCOMPARE(info.value("nFileType").toInt(), 1);
    QCOMPARE(info.value("strSettingResolution").toString(), QStringLiteral("640 x 512"));
    QVERIFY(QDateTime::fromString(info.value("strSettingSnapTime").toString(), "yyyy-MM-dd hh:mm:ss").isValid());
    QVERIFY(QDateTime::fromString(info.value("strSettingCreateTime").toString(), "yyyy-MM-dd HH:mm:ss").isValid());
    QVERIFY(info.value("strSize").toString().endsWith("KB"));
}

void ModelIRInfoTest::image_info_of_plain_picture()
{
    // The name has a space, non-ASCII characters and a percent sign, to exercise path handling.
    const QString path = m_dir.path() + QString::fromUtf8("/plain 图 %3.png");
    QImage image(33, 17, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(path));
    ModelIRInfo model;
    const QJsonObject info = model.get_ir_image_info(path);
    // A plain image is type 0, with no MAC or snap time, but it still has a creation time and
    // exactly 9 keys.
    QCOMPARE(info.value("nFileType").toInt(), 0);
    QCOMPARE(info.value("strSettingResolution").toString(), QStringLiteral("33 x 17"));
    QCOMPARE(info.value("strSettingMac").toString(), QString());
    QCOMPARE(info.value("strSettingSnapTime").toString(), QString());
    QVERIFY(!info.value("strSettingCreateTime").toString().isEmpty());
    QCOMPARE(info.keys().size(), 9);
    // A missing file: every key, all empty.
    const QJsonObject missing = model.get_ir_image_info(m_dir.path() + "/gone.jpg");
    QCOMPARE(missing.keys().size(), 9);
    QCOMPARE(missing.value("strSize").toString(), QString());
}

void ModelIRInfoTest::video_info_of_recording()
{
    ModelIRInfo model;
    const QJsonObject info = model.get_ir_video_info(QCoreApplication::applicationDirPath() + "/samples/sample.irv");
    // A recording is type 2, and its end time is never before its start. A missing recording gives
    // type -1.
    QCOMPARE(info.value("nFileType").toInt(), 2);
    QCOMPARE(info.value("strSettingResolution").toString(), QStringLiteral("160 x 120"));
    const QDateTime start = QDateTime::fromString(info.value("strSettingStartTime").toString(), "yyyy-MM-dd HH:mm:ss");
    const QDateTime end = QDateTime::fromString(info.value("strSettingEndTime").toString(), "yyyy-MM-dd HH:mm:ss");
    QVERIFY(start.isValid());
    QVERIFY(end >= start);
    QCOMPARE(model.get_ir_video_info(m_dir.path() + "/none.irv").value("nFileType").toInt(), -1);
}

void ModelIRInfoTest::unknown_ids_answer_nothing()
{
    ModelIRInfo model;
    // Unknown ids give an empty alias, -999 for both temperatures, and no analyses of kind 1 or 2.
    // Kind 3 gives nothing even for id 1.
    for (int id : {0, -1, 12345}) {
        QCOMPARE(model.get_ana_alias(id), QString());
        QCOMPARE(model.get_ana_max_temp(id), -999.0f);
        QCOMPARE(model.get_ana_min_temp(id), -999.0f);
        QVERIFY(model.get_ir_anas(id, 1).isEmpty());
        QVERIFY(model.get_ir_anas(id, 2).isEmpty());
    }
    QVERIFY(model.get_ir_anas(1, 3).isEmpty());
    QCOMPARE(model.get_warning_color(1), QStringLiteral("#ff0000"));
    QCOMPARE(model.get_warning_color(2), QStringLiteral("#ff8000"));
    // Lens codes map to text: 25 gives "25°", 200 gives "micro", and an unlisted 150 gives an
    // empty string.
    QCOMPARE(ModelIRInfo::len_type_to_text(25), QString::fromUtf8("25°"));
    QCOMPARE(ModelIRInfo::len_type_to_text(200), QStringLiteral("micro"));
    QCOMPARE(ModelIRInfo::len_type_to_text(150), QString());
}

QTEST_MAIN(ModelIRInfoTest)
#include "model_ir_info_test.moc"
