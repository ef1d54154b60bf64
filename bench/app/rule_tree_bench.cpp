// A detection-rule database of 3000 rules (two formulas each): the rule tree
// built from it, as the rule page does at start, beside the plain SQLite
// read of the same rows; and a package of those rules imported into an empty
// database beside the plain SQLite insert of the same rows in one
// transaction (rules and formulas). Peak memory (maximum resident set) and
// CPU time are reported beside the clock.
#include "rules/data_sql.h"
#include "rules/detect_rule_import_export.h"
#include "rules/item_tree_rule_model.h"
#include "rules/rule_database_file.h"
#include "rules/sql_connection_pool.h"

#include "side_by_side.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRules = 3000;

double peak_rss_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A fresh copy of the template in its own folder, opened in the pool.
struct RuleDatabase {
    QTemporaryDir dir;
    QString path;
    bool open()
    {
        SqlConnectionPool::instance()->close_all();
        const QString source =
            QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kRuleDatabaseName));
        path = prepare_rule_database(source, dir.path());
        DataSql::instance()->set_rule_image_dir(dir.path() + QStringLiteral("/RuleImage"));
        return !path.isEmpty() && SqlConnectionPool::instance()->open(path);
    }
};

// 3000 rules over 10 device types, 5 voltages, 6 parts, 10 shapes.
bool fill(DataSql* sql)
{
    for (int i = 0; i < kRules; ++i) {
        const int id = sql->insert_detect_rule(0, QStringLiteral("type %1").arg(i % 10),
                                               QStringLiteral("%1kV").arg(110 + i / 10 % 5),
                                               QStringLiteral("part %1").arg(i / 50 % 6),
                                               QStringLiteral("shape %1").arg(i / 300), QString());
        if (id <= 0) {
            return false;
        }
        for (int degree : {1, 3}) {
            if (sql->insert_rule_formula(QJsonObject{{"detect_rules_id", id}, {"fault_degree_id", degree},
                                                     {"formula", QStringLiteral("R01:Max > %1").arg(degree * 10)}}) <=
                0) {
                return false;
            }
        }
    }
    return true;
}

int plain_read(const QString& path)
{
    int rows = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_plain"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT id, dev_type_name, dev_voltage, dev_part, shape FROM t_detect_rules "
                                      "WHERE substation_type = 0"));
            while (query.next()) {
                benchmark::DoNotOptimize(query.value(4).toString());
                ++rows;
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_plain"));
    return rows;
}

// Runs the job's call and waits for its end signal; its status, -100 when it
// did not end within ten minutes.
template <class Signal, class Start>
int run_job(DetectRuleImportExport& job, Signal end, Start start)
{
    int status = -100;
    QEventLoop loop;
    const auto c = QObject::connect(&job, end, &loop, [&](int s) {
        status = s;
        loop.quit();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    start();
    if (status == -100) {
        loop.exec();
    }
    QObject::disconnect(c);
    return status;
}

void BM_rule_tree_start(benchmark::State& state)
{
    RuleDatabase db;
    if (!db.open() || !fill(DataSql::instance())) {
        state.SkipWithError("the rule database could not be made");
        return;
    }
    bench::SideBySide sides;
    ItemTreeRuleModel model;
    for (auto _ : state) {
        sides.time_case([&] { model.init_rule_tree(0); });
        sides.time_baseline([&] { benchmark::DoNotOptimize(plain_read(db.path)); });
    }
    sides.report(state);
    state.counters["rows"] = model.rowCount();
    state.counters["peak_rss_mb"] = peak_rss_mb();
    SqlConnectionPool::instance()->close_all();
}
BENCHMARK(BM_rule_tree_start)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_rule_import(benchmark::State& state)
{
    QTemporaryDir out;
    RuleDatabase source;
    DetectRuleImportExport job;
    if (!source.open() || !fill(DataSql::instance()) ||
        run_job(job, &DetectRuleImportExport::sig_export_detect_rules_end, [&] {
            job.start_export_detect_rules(QUrl::fromLocalFile(out.path()).toString(), true, false, false);
        }) != 0) {
        state.SkipWithError("the package could not be made");
        return;
    }
    const QStringList packages = QDir(out.path()).entryList(QDir::Files);
    if (packages.isEmpty()) {
        state.SkipWithError("no package was written");
        return;
    }
    const QString package = out.filePath(packages.first());
    bench::SideBySide sides;
    for (auto _ : state) {
        auto target = std::make_unique<RuleDatabase>();
        int status = -1;
        sides.untimed([&] { target->open(); });
        sides.time_case([&] {
            status = run_job(job, &DetectRuleImportExport::sig_import_detect_rules_end,
                             [&] { job.start_import_detect_rules(package); });
        });
        if (status != 0) {
            state.SkipWithError("the import failed");
            break;
        }
        auto plain = std::make_unique<RuleDatabase>();
        sides.untimed([&] { plain->open(); });
        sides.time_baseline([&] {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_insert"));
            db.setDatabaseName(plain->path);
            if (db.open() && db.transaction()) {
                QSqlQuery query(db);
                QSqlQuery formula(db);
                query.prepare(QStringLiteral("INSERT INTO t_detect_rules (substation_type, dev_type_name, "
                                             "dev_voltage, dev_part, shape) VALUES (0, ?, ?, ?, ?)"));
                formula.prepare(QStringLiteral("INSERT INTO t_formula_of_detect_rules (detect_rule_id, "
                                               "fault_degree_id, formula) VALUES (?, ?, ?)"));
                for (int i = 0; i < kRules; ++i) {
                    query.addBindValue(QStringLiteral("type %1").arg(i % 10));
                    query.addBindValue(QStringLiteral("%1kV").arg(110 + i / 10 % 5));
                    query.addBindValue(QStringLiteral("part %1").arg(i / 50 % 6));
                    query.addBindValue(QStringLiteral("shape %1").arg(i / 300));
                    query.exec();
                    const QVariant id = query.lastInsertId();
                    for (int degree : {1, 3}) {
                        formula.addBindValue(id);
                        formula.addBindValue(degree);
                        formula.addBindValue(QStringLiteral("R01:Max > %1").arg(degree * 10));
                        formula.exec();
                    }
                }
                db.commit();
            }
            db.close();
        });
        QSqlDatabase::removeDatabase(QStringLiteral("bench_insert"));
    }
    sides.report(state);
    state.counters["peak_rss_mb"] = peak_rss_mb();
    SqlConnectionPool::instance()->close_all();
}
BENCHMARK(BM_rule_import)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
