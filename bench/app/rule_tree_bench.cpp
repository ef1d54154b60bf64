// A detection-rule database of 3000 rules (two formulas each): the rule tree
// built from it, as the rule page does at start, beside the plain SQLite
// read of the same rows; and a package of those rules imported into an empty
// database beside the plain SQLite insert of the same rows in one
// transaction (rules and formulas). Peak memory (maximum resident set) and
// CPU time are reported beside the clock. Every rule has a sample picture, as
// in a package the program exports. Last, the program itself started to its
// first frame with that database, beside a start with the empty template.
#include "rules/data_sql.h"
#include "rules/detect_rule_import_export.h"
#include "rules/item_tree_rule_model.h"
#include "rules/rule_database_file.h"
#include "rules/sql_connection_pool.h"
#include "shell/app_shell.h"

#include "program_child.h"
#include "side_by_side.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQuickWindow>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

const char kChildFlag[] = "--rules-start-child";
const char kImportFlag[] = "--rules-import-child=";
std::string g_self;

// A small stand-in for a rule's sample picture: the import and export copy
// its bytes and never decode it.
QString picture_source(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("sample.jpg"));
    QFile file(path);
    if (!QFileInfo::exists(path) && file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray(16 * 1024, 'p'));
    }
    return path;
}

// 3000 rules over 10 device types, 5 voltages, 6 parts, 10 shapes, two
// formulas each, in one transaction of plain statements on the database at
// path. With a picture source, each rule gets a picture (a hard link to it)
// where the program keeps rule pictures.
bool insert_rules(const QString& path, const QString& picture = QString())
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_insert"));
        db.setDatabaseName(path);
        if (db.open() && db.transaction()) {
            QSqlQuery query(db);
            QSqlQuery formula(db);
            ok = query.prepare(QStringLiteral("INSERT INTO t_detect_rules (substation_type, dev_type_name, "
                                              "dev_voltage, dev_part, shape, image_file_name) VALUES (0, ?, ?, ?, ?, ?)")) &&
                 formula.prepare(QStringLiteral("INSERT INTO t_formula_of_detect_rules (detect_rule_id, "
                                                "fault_degree_id, formula) VALUES (?, ?, ?)"));
            for (int i = 0; ok && i < kRules; ++i) {
                const QString texts[4] = {QStringLiteral("type %1").arg(i % 10),
                                          QStringLiteral("%1kV").arg(110 + i / 10 % 5),
                                          QStringLiteral("part %1").arg(i / 50 % 6),
                                          QStringLiteral("shape %1").arg(i / 300)};
                // Empty, not null: the column takes no NULL.
                QString image = QLatin1String("");
                if (!picture.isEmpty()) {
                    image = DataSql::instance()->get_rule_picture_target(0, texts[0], texts[1], texts[2], texts[3]) +
                            QStringLiteral(".jpg");
                    ok = QDir().mkpath(QFileInfo(image).absolutePath()) &&
                         ::link(QFile::encodeName(picture).constData(), QFile::encodeName(image).constData()) == 0;
                }
                for (const QString& text : texts) {
                    query.addBindValue(text);
                }
                query.addBindValue(image);
                ok = ok && query.exec();
                const QVariant id = query.lastInsertId();
                for (int degree : {1, 3}) {
                    formula.addBindValue(id);
                    formula.addBindValue(degree);
                    formula.addBindValue(QStringLiteral("R01:Max > %1").arg(degree * 10));
                    ok = ok && formula.exec();
                }
            }
            ok = ok && db.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_insert"));
    return ok;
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
    if (!db.open() || !insert_rules(db.path, picture_source(db.dir.path()))) {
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

// A package of the 3000 rules with their pictures, exported by the job into
// folder; its path, empty when none was written.
QString make_package(DetectRuleImportExport& job, const QString& folder)
{
    RuleDatabase source;
    const bool exported =
        source.open() && insert_rules(source.path, picture_source(source.dir.path())) &&
        run_job(job, &DetectRuleImportExport::sig_export_detect_rules_end, [&] {
            job.start_export_detect_rules(QUrl::fromLocalFile(folder).toString(), true, false, false);
        }) == 0;
    SqlConnectionPool::instance()->close_all();
    const QStringList packages = QDir(folder).entryList(QDir::Files);
    return exported && !packages.isEmpty() ? QDir(folder).filePath(packages.first()) : QString();
}

void BM_rule_import(benchmark::State& state)
{
    QTemporaryDir out;
    DetectRuleImportExport job;
    const QString package = make_package(job, out.path());
    if (package.isEmpty()) {
        state.SkipWithError("the package could not be made");
        return;
    }
    bench::SideBySide sides;
    double longest_gap_ms = 0;
    for (auto _ : state) {
        auto target = std::make_unique<RuleDatabase>();
        int status = -1;
        sides.untimed([&] { target->open(); });
        // The longest the main thread's event loop stays away meanwhile: the
        // database and file work runs on the job's thread.
        QElapsedTimer since_tick;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest_gap_ms = std::max(longest_gap_ms, static_cast<double>(since_tick.restart()));
        });
        sides.time_case([&] {
            since_tick.start();
            tick.start();
            status = run_job(job, &DetectRuleImportExport::sig_import_detect_rules_end,
                             [&] { job.start_import_detect_rules(package); });
            tick.stop();
        });
        if (status != 0) {
            state.SkipWithError("the import failed");
            break;
        }
        auto plain = std::make_unique<RuleDatabase>();
        sides.untimed([&] { plain->open(); });
        sides.time_baseline([&] { benchmark::DoNotOptimize(insert_rules(plain->path)); });
    }
    sides.report(state);
    state.counters["peak_rss_mb"] = peak_rss_mb();
    state.counters["main_thread_longest_gap_ms"] = longest_gap_ms;
    SqlConnectionPool::instance()->close_all();
}
BENCHMARK(BM_rule_import)->Unit(benchmark::kMillisecond)->Iterations(3);

// The child: the program with the detection rules, started to the first
// frame of its main window; it writes its CPU milliseconds and its peak
// resident megabytes on its standard output.
int child_main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL, true);
    QGuiApplication app(argc, argv);
    AppShell shell;
    shell.load_main_window();
    QQuickWindow* window = shell.main_window();
    if (window == nullptr) {
        return 2;
    }
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] {
            static bool reported = false;
            if (reported) {
                return;
            }
            reported = true;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const double cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
            std::printf("%f %f\n", cpu_ms, static_cast<double>(usage.ru_maxrss) / 1024.0);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
    QTimer::singleShot(120000, &app, [] { QCoreApplication::exit(3); });
    return app.exec();
}

// Runs this program as a child with its data folder in home and the
// arguments given: its figures (numbers on one line of its standard output)
// and its wall time; false when it failed or wrote other than count figures.
bool run_child(const QString& home, const QStringList& arguments, int count, std::vector<double>& figures,
               double& wall_ms)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false;*.info=false"));
    environment.insert(QStringLiteral("PYRAVUE_EDITION"), QStringLiteral("0,rules"));
    environment.insert(QStringLiteral("PYRAVUE_NO_DISCOVERY_BROADCAST"), QStringLiteral("1"));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        environment.insert(QString::fromLatin1(name), home);
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(QString::fromStdString(g_self), arguments);
    const bool finished = child.waitForFinished(600000);
    wall_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || words.size() != count) {
        return false;
    }
    figures.clear();
    for (const QByteArray& word : words) {
        figures.push_back(word.toDouble());
    }
    return true;
}


// The child that imports the package through the rule page's import
// window, as a user who chose it in the file dialog; it writes the longest
// time the main thread's event loop stayed away while the import ran and
// the rule tree was built again (milliseconds), the highest share of the
// progress bar (1 is full) and its peak resident megabytes.
int import_child_main(int argc, char** argv, const QString& package)
{
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL, true);
    QGuiApplication app(argc, argv);
    AppShell shell;
    shell.load_main_window();
    QQuickWindow* window = shell.main_window();
    QObject* importer = window != nullptr ? bench::find_in(window, QStringLiteral("wnd_import_rule")) : nullptr;
    QObject* log = window != nullptr ? bench::find_in(window, QStringLiteral("import_log")) : nullptr;
    if (importer == nullptr || log == nullptr) {
        return 2;
    }
    double longest_gap_ms = 0;
    double highest_share = 0;
    QElapsedTimer since_tick;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double gap = static_cast<double>(since_tick.restart());
        longest_gap_ms = std::max(longest_gap_ms, gap);
        const double maximum = log->property("mn_maximum").toDouble();
        if (maximum > 0) {
            highest_share = std::max(highest_share, log->property("mn_value").toDouble() / maximum);
        }
        if (!importer->property("mb_start_processing").toBool()) {
            QCoreApplication::exit(0);
        }
    });
    QTimer::singleShot(600000, &app, [] { QCoreApplication::exit(3); });
    QMetaObject::invokeMethod(importer, "slot_package_chosen",
                              Q_ARG(QVariant, QUrl::fromLocalFile(package).toString()));
    since_tick.start();
    tick.start();
    const int status = app.exec();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%f %f %f\n", longest_gap_ms, highest_share, static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::fflush(stdout);
    return status;
}

struct ChildStart {
    double wall_ms = 0;
    double cpu_ms = 0;
    double peak_rss_mb = 0;
};

// One start of the child with its data folder in home; false when it did not
// show its first frame.
bool start_child(const QString& home, ChildStart& out)
{
    std::vector<double> figures;
    if (!run_child(home, {QString::fromLatin1(kChildFlag)}, 2, figures, out.wall_ms)) {
        return false;
    }
    out.cpu_ms = figures[0];
    out.peak_rss_mb = figures[1];
    return true;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The program started with 3000 rules (each with its picture) beside the
// same start with the empty template; the plain SQLite read of the rules
// beside both. The figures are medians.
void BM_program_start_with_rules(benchmark::State& state)
{
    QTemporaryDir full;
    QTemporaryDir empty;
    const QString template_path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kRuleDatabaseName));
    // Where the program keeps its data below XDG_DATA_HOME.
    const QString folder = QStringLiteral("/Korvane/Pyravue");
    const QString database = prepare_rule_database(template_path, full.path() + folder);
    DataSql::instance()->set_rule_image_dir(full.path() + folder + QStringLiteral("/RuleImage"));
    if (database.isEmpty() || prepare_rule_database(template_path, empty.path() + folder).isEmpty() ||
        !insert_rules(database, picture_source(full.path()))) {
        state.SkipWithError("the rule databases could not be made");
        return;
    }
    std::vector<double> wall, cpu, rss, empty_wall, empty_cpu, empty_rss, plain;
    for (auto _ : state) {
        ChildStart with_rules, without;
        if (!start_child(full.path(), with_rules) || !start_child(empty.path(), without)) {
            state.SkipWithError("the program did not show its first frame");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(plain_read(database));
        plain.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        wall.push_back(with_rules.wall_ms);
        cpu.push_back(with_rules.cpu_ms);
        rss.push_back(with_rules.peak_rss_mb);
        empty_wall.push_back(without.wall_ms);
        empty_cpu.push_back(without.cpu_ms);
        empty_rss.push_back(without.peak_rss_mb);
    }
    state.counters["start_ms"] = median(wall);
    state.counters["start_cpu_ms"] = median(cpu);
    state.counters["start_peak_rss_mb"] = median(rss);
    state.counters["empty_start_ms"] = median(empty_wall);
    state.counters["empty_start_cpu_ms"] = median(empty_cpu);
    state.counters["empty_start_peak_rss_mb"] = median(empty_rss);
    state.counters["plain_read_ms"] = median(plain);
}
BENCHMARK(BM_program_start_with_rules)->Unit(benchmark::kMillisecond)->Iterations(3);

// A package of 3000 rules with their pictures imported through the rule
// page of the program (a child with the empty template), as a user does:
// the longest the main thread's event loop stays away meanwhile, the
// highest share the progress bar shows, the child's wall time and peak
// memory.
void BM_program_import_through_the_window(benchmark::State& state)
{
    QTemporaryDir out;
    DetectRuleImportExport job;
    const QString package = make_package(job, out.path());
    if (package.isEmpty()) {
        state.SkipWithError("the package could not be made");
        return;
    }
    std::vector<double> gap, share, rss, wall;
    for (auto _ : state) {
        QTemporaryDir home;
        std::vector<double> figures;
        double wall_ms = 0;
        if (!run_child(home.path(), {QString::fromLatin1(kImportFlag) + package}, 3, figures, wall_ms)) {
            state.SkipWithError("the program did not import the package");
            return;
        }
        gap.push_back(figures[0]);
        share.push_back(figures[1]);
        rss.push_back(figures[2]);
        wall.push_back(wall_ms);
    }
    state.counters["main_thread_longest_gap_ms"] = *std::max_element(gap.begin(), gap.end());
    state.counters["highest_progress_share"] = *std::max_element(share.begin(), share.end());
    state.counters["child_peak_rss_mb"] = median(rss);
    state.counters["child_ms"] = median(wall);
}
BENCHMARK(BM_program_import_through_the_window)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kChildFlag) == 0) {
            return child_main(argc, argv);
        }
        if (std::strncmp(argv[i], kImportFlag, std::strlen(kImportFlag)) == 0) {
            return import_child_main(argc, argv, QString::fromLocal8Bit(argv[i] + std::strlen(kImportFlag)));
        }
    }
    g_self = argv[0];
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
