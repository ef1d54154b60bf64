// A failure's system reason reaches the user in the language in force: the
// common reasons worded by the catalogues, alone or closing a message, any
// other reason in the system's words.
#include "shell/h_translator.h"
#include "shell/qml_registration.h"
#include "shell/system_reason.h"

#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

QString system_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

class SystemReasonTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        init_app_resources();
        QCoreApplication::installTranslator(HTranslator::instance());
    }
    void cleanupTestCase() { HTranslator::destroy(); }

    void reasons_in_the_language_in_force_data();
    void reasons_in_the_language_in_force();
};

void SystemReasonTest::reasons_in_the_language_in_force_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("worded");
    const struct {
        const char* name;
        const char* language;
        int error;
        const char* worded;
    } rows[] = {
        {"no space, Chinese", "CN", ENOSPC, "磁盘空间不足"},
        {"permission, Chinese", "CN", EACCES, "权限不足"},
        {"read-only, Chinese", "CN", EROFS, "只读文件系统"},
        {"no such file, Chinese", "CN", ENOENT, "没有那个文件或文件夹"},
        {"quota, Chinese", "CN", EDQUOT, "超出磁盘配额"},
        {"no space, Russian", "RU", ENOSPC, "Недостаточно места на диске"},
        {"too large, Russian", "RU", EFBIG, "Файл слишком велик"},
        {"I/O error, Russian", "RU", EIO, "Ошибка ввода-вывода"},
        {"no such file, English", "EN", ENOENT, "No such file or folder"},
        {"not a folder, Chinese", "CN", ENOTDIR, "不是文件夹"},
        {"a folder, Hungarian", "HU", EISDIR, "Ez egy mappa"},
        {"a folder, HK", "HK", EISDIR, "是一個資料夾"},
        {"too long a name, Russian", "RU", ENAMETOOLONG, "Слишком длинное имя файла"},
        // A reason no catalogue words stays as the system says it.
        {"symbolic link loop, Chinese", "CN", ELOOP, nullptr},
        {"too many open files, Russian", "RU", EMFILE, nullptr},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.name) << QString::fromLatin1(row.language) << row.error
                                << (row.worded != nullptr ? QString::fromUtf8(row.worded) : system_text(row.error));
    }
}

void SystemReasonTest::reasons_in_the_language_in_force()
{
    QFETCH(QString, language);
    QFETCH(int, error);
    QFETCH(QString, worded);
    QVERIFY(HTranslator::instance()->load(QStringLiteral("language/Pyravue%1.qm").arg(language)));
    const QString system = system_text(error);
    QCOMPARE(system_reason::of_error(error), worded);
    QCOMPARE(system_reason::worded(system), worded);
    // As a save's message ends: the place, then the reason.
    const QString place = QStringLiteral("/data/图片: 2/x.jpg");
    QCOMPARE(system_reason::worded(place + QStringLiteral(": ") + system), place + QStringLiteral(": ") + worded);
    QCOMPARE(system_reason::worded(QStringLiteral("保存失败\n") + place + QStringLiteral(": ") + system),
             QStringLiteral("保存失败\n") + place + QStringLiteral(": ") + worded);
    // Text that only holds the reason inside is no reason.
    const QString inside = system + QStringLiteral(" (retried)");
    QCOMPARE(system_reason::worded(inside), inside);
}

QTEST_MAIN(SystemReasonTest)
#include "system_reason_test.moc"
