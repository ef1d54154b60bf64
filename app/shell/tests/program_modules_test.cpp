// The program's modules: the libraries of a rarely used feature are mapped
// only once the feature first asks for them, and the module then answers.
// This test links the program's library alone, as the program does.
#include "rules/workbook_libraries.h"
#include "views/sound_devices.h"

#include <QFile>
#include <QtTest>

#include <functional>

using ModuleLoad = std::function<const void*()>;
Q_DECLARE_METATYPE(ModuleLoad)

namespace {

bool mapped(const QByteArray& library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

}  // namespace

class ProgramModulesTest : public QObject {
    Q_OBJECT

private slots:
    void a_module_loads_on_first_use_data()
    {
        QTest::addColumn<QByteArray>("library");
        QTest::addColumn<ModuleLoad>("load");
        QTest::newRow("sound") << QByteArray("libQt5Multimedia")
                               << ModuleLoad([] { return sound_devices(); });
        QTest::newRow("workbook") << QByteArray("libgsf")
                                  << ModuleLoad([] { return workbook_libraries(); });
    }
    void a_module_loads_on_first_use()
    {
        QFETCH(QByteArray, library);
        QFETCH(ModuleLoad, load);
        QVERIFY(!mapped(library));
        const void* loaded = load();
        QVERIFY(loaded != nullptr);
        QVERIFY(mapped(library));
        QCOMPARE(load(), loaded);
    }
};

QTEST_MAIN(ProgramModulesTest)
#include "program_modules_test.moc"
