// Alarm conditions over a frame with a hot (60 degrees) and a cold (-5
// degrees) half: building conditions from the dialog's rows and from
// detection rules, evaluating them, degrees, warning text, renames, deletes,
// and checks on a thread while the GUI thread edits.
#include "alarm_frame.h"
#include "alarms/formula_grammar.h"
#include "alarms/warning_condition.h"
#include "formula_bound_cases.h"
#include "message_guard.h"
#include "rule_db_fixture.h"
#include "rules/data_sql.h"
#include "sources/handle_ids.h"
#include "sources/ir_image.h"
#include "test_folders.h"
#include "thermframe.h"
#include "views/wnd_ir_show.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// Builds one alarm dialog row: objects are given by their analysis ids, and -1 stands for no
// second object.
QJsonObject row(void* a, void* b, const QString& formula)
{
    QJsonObject r;
    r.insert("n_ana_a_handle", analysis_ids().id_of(a));
    r.insert("n_ana_b_handle", b != nullptr ? analysis_ids().id_of(b) : -1);
    r.insert("str_formula", formula);
    return r;
}

// The picture source with its own conditions, counting the snapshots it
// saves (two episodes within one second would share a file name).
class CountingPicture : public IRImage {
public:
    CountingPicture() : IRImage(nullptr) {}
    // Counts before saving. The counter is atomic because the frame thread and the GUI thread both
    // check, and either may save.
    bool save_as_image_to_file(const QString& path) override
    {
        saves.fetch_add(1);
        return IRImage::save_as_image_to_file(path);
    }
    std::atomic<int> saves{0};
};

// The sample picture with a rule's objects: R01 over its hot spot, R02.
bool open_rule_picture(WndIRShow& view, const QString& sample)
{
    const QJsonArray anas{QJsonObject{{"ana_str", "R:300,220;340,250;-"}, {"ana_alias", "R01"}},
                          QJsonObject{{"ana_str", "R:10,10;60,60;-"}, {"ana_alias", "R02"}}};
    // Each step runs only when the previous one succeeded. The rule's objects are handed over as
    // one JSON text.
    return view.init_wnd(1) && view.open_file(sample) &&
           view.load_detect_rule_anas(QString::fromUtf8(QJsonDocument(anas).toJson()));
}

// The rule database and the sample picture of a rule, for the formula checks.
struct RuleScene {
    RuleDbFixture db;
    WndIRShow view;
    // Members are built in declaration order and destroyed in reverse, so the view goes before the
    // database fixture.
    bool start(const QString& sample) { return db.start() && open_rule_picture(view, sample); }
};

QVariantList hits_of(const WarningCondition& condition)
{
    QVariantList hits;
    // The return value is ignored; an empty list stands for no hits.
    condition.get_hit_condition_index(hits);
    return hits;
}

}  // namespace

class WarningConditionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rows_join_into_one_condition();
    void evaluation_data();
    void evaluation();
    void degrees_hits_and_warning_text();
    void detection_rule_formulas();
    void rename_keeps_conditions_working();
    void deleted_object_takes_its_conditions();
    void delete_out_of_range_is_refused();
    void conditions_over_their_budget_are_taken_out();
    void no_frame_and_no_conditions();
    void names_for_the_dialog();
    void checks_on_a_thread_while_the_gui_edits();
    void one_snapshot_per_episode_on_a_picture();
    void view_without_conditions_answers_empty();
    void detection_rule_from_the_database();
    void formulas_checked_before_saving_data();
    void formulas_checked_before_saving();
    void formula_bounds_data();
    void formula_bounds();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
    std::unique_ptr<AlarmFrame> m_frame;
    void* m_hot = nullptr;   // R01, left half
    void* m_cold = nullptr;  // R02, right half
    void* m_point = nullptr; // P01, left half
};

void WarningConditionTest::initTestCase()
{
    // Debug output of the alarm logging category is switched off for the whole run, before the
    // guard is installed.
    QLoggingCategory::setFilterRules(QStringLiteral("pyravue.alarm.debug=false"));
    m_guard.install();
}

void WarningConditionTest::init()
{
    m_frame.reset(new AlarmFrame);
    // The left half is at 60 degrees and the right half at -5. Without the calibration the test is
    // skipped rather than failed.
    if (!m_frame->set_temperatures(60.0f, -5.0f)) QSKIP("the sample calibration did not load");
    m_hot = m_frame->add("R:10,10;40,40;-", "R01");
    m_cold = m_frame->add("R:100,10;140,40;-", "R02");
    m_point = m_frame->add("P:20,60;-", "P01");
    QVERIFY(m_hot && m_cold && m_point);
    // The values must lie within 0.2 degrees, so the thresholds used below (50, 55, 64, 65, -4)
    // stay on a known side of the measured values.
    QVERIFY(std::fabs(AlarmFrame::max_of(m_hot) - 60.0f) < 0.2f);
    QVERIFY(std::fabs(AlarmFrame::max_of(m_cold) + 5.0f) < 0.2f);
}

void WarningConditionTest::cleanup()
{
    m_frame.reset();
    // The guard is verified after every test function, once the frame is gone.
    m_guard.verify();
}

void WarningConditionTest::rows_join_into_one_condition()
{
    WarningCondition condition(m_frame->doc());
    // With no rows, the call is refused and nothing is stored.
    QVERIFY(!condition.add_warning_condition(1, QJsonArray(), "x"));
    QCOMPARE(condition.get_warning_condition().size(), 0);

    const QJsonArray rows{row(m_hot, nullptr, "R01:Max > 50"),
                          row(m_hot, m_cold, "math.abs(R01:Max-R02:Max) > 5")};
    // The last argument is not what gets stored; the rows' formulas are joined with and, as
    // compared below.
    QVERIFY(condition.add_warning_condition(2, rows, "ignored"));
    const QString joined = "R01:Max > 50 and math.abs(R01:Max-R02:Max) > 5";
    QCOMPARE(condition.get_warning_condition(), QJsonArray({joined}));
    const QJsonObject entry = condition.get_warning_condition_info().at(0).toObject();
    QCOMPARE(entry.value("fault_id").toInt(), 2);
    QCOMPARE(entry.value("fault_formula").toString(), joined);
    // Before any check the condition is not flagged; a single check sets the flag.
    QCOMPARE(entry.value("warning").toBool(), false);
    QVERIFY(condition.check_warning_condition());
    QVERIFY(condition.get_warning_condition_info().at(0).toObject().value("warning").toBool());
}

void WarningConditionTest::evaluation_data()
{
    // unevaluable: nothing to measure, an object missing, or the engine
    // refused the formula; such a condition is never met either.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("with_cold");
    QTest::addColumn<bool>("met");
    QTest::addColumn<bool>("unevaluable");
    QTest::newRow("above") << "R01:Max > 55" << false << true << false;
    QTest::newRow("not above") << "R01:Max > 65" << false << false << false;
    QTest::newRow("negative value") << "R02:Max < -4" << true << true << false;
    QTest::newRow("difference with a negative") << "math.abs(R01:Max-R02:Max) > 60" << true << true << false;
    QTest::newRow("minus before a negative") << "R01:Max-R02:Max > 64" << true << true << false;
    QTest::newRow("min and avg") << "R01:Min > 55 and R02:Avg < 0" << true << true << false;
    // 60,5 reads as 60.5, above the hot maximum of 60, so < holds and > does not.
    QTest::newRow("decimal comma threshold") << "R01:Max < 60,5" << false << true << false;
    QTest::newRow("decimal comma, other side") << "R01:Max > 60,5" << false << false << false;
    QTest::newRow("ambient temperature") << "R01:Max > EnvTemp and R02:Max < EnvTemp" << true << true << false;
    // Three-picture tokens cannot be evaluated on a single frame, so such a condition is reported
    // as unevaluable and never met.
    QTest::newRow("three-phase max") << "$R01:Max > 50" << false << false << true;
    QTest::newRow("three-phase difference") << "&R01:Max > 0" << false << false << true;
    QTest::newRow("equal") << "R01:Max == R01:Max" << false << true << false;
    QTest::newRow("not equal") << "R01:Max ~= 70 and R01:Max ~= 50" << false << true << false;
    QTest::newRow("equal truths") << "(R01:Max > 55) == (R01:Min > 55)" << false << true << false;
    // R02 exists in the frame but not in the row, so the condition is unevaluable rather than met.
    QTest::newRow("object outside the list") << "R01:Max > 50 and R02:Max < 0" << false << false << true;
    QTest::newRow("misspelt feature") << "R01:max > 50" << false << false << true;
    QTest::newRow("empty call") << "R01:Max > 50 or math.max()" << false << false << true;
    QTest::newRow("not a boolean") << "R01:Max" << false << false << true;
    QTest::newRow("empty") << "" << false << false << true;
    // Code that would loop forever is refused rather than run.
    QTest::newRow("loops") << "R01:Max > 1 and (function(x) while true do end end)(1)" << false << false << true;
}

void WarningConditionTest::evaluation()
{
    QFETCH(QString, formula);
    QFETCH(bool, with_cold);
    QFETCH(bool, met);
    QFETCH(bool, unevaluable);
    WarningCondition condition(m_frame->doc());
    // The cold object becomes the row's second object only for the rows that need it.
    QVERIFY(condition.add_warning_condition(1, {row(m_hot, with_cold ? m_cold : nullptr, formula)}, formula));
    QCOMPARE(condition.check_warning_condition(), met);
    QCOMPARE(hits_of(condition), met ? QVariantList{0} : QVariantList{});
    QVariantList unknown;
    condition.get_unevaluable_condition_index(unknown);
    QCOMPARE(unknown, unevaluable ? QVariantList{0} : QVariantList{});
}

void WarningConditionTest::degrees_hits_and_warning_text()
{
    WarningCondition condition(m_frame->doc());
    // Three conditions with degrees 2, 1 and 1; the one on R02 (index 1) is not met at -5.
    QVERIFY(condition.add_warning_condition(2, {row(m_hot, nullptr, "R01:Max > 50")}, ""));
    QVERIFY(condition.add_warning_condition(1, {row(m_cold, nullptr, "R02:Max > 50")}, ""));
    QVERIFY(condition.add_warning_condition(1, {row(m_hot, m_point, "R01:Max > 0 and P01:Max > 0")}, ""));
    QVERIFY(condition.check_warning_condition());
    QCOMPARE(hits_of(condition), (QVariantList{0, 2}));
    std::map<void*, int> anas;
    anas[m_cold] = 7;  // the caller's map is replaced, not merged
    QVERIFY(condition.get_warning_anas(anas));
    // Only objects of met conditions remain, and R02 belongs to no met condition.
    QCOMPARE(anas, (std::map<void*, int>{{m_hot, 1}, {m_point, 1}}));
    // Only met conditions are listed, numbered from 1 in their order.
    QCOMPARE(condition.get_warning_text(), QString("1. R01:Max > 50\n2. R01:Max > 0 and P01:Max > 0"));

    // The met indices describe the last check until the next one, at the
    // conditions' new positions.
    QVERIFY(condition.delete_warning_condition(0));
    QCOMPARE(hits_of(condition), QVariantList{1});
    QCOMPARE(condition.get_warning_text(), QString("1. R01:Max > 0 and P01:Max > 0"));
    // A new check agrees: only the condition on R01 and P01 is met.
    QVERIFY(condition.check_warning_condition());
    QCOMPARE(hits_of(condition), QVariantList{1});
    QCOMPARE(condition.get_warning_text(), QString("1. R01:Max > 0 and P01:Max > 0"));
}

void WarningConditionTest::detection_rule_formulas()
{
    // The os.execute rule is logged as outside the formula language when it is loaded.
    m_guard.expect(QRegularExpression("outside the formula language"));
    WarningCondition condition(m_frame->doc());
    QVERIFY(condition.add_warning_condition(1, {row(m_hot, nullptr, "R01:Max > 0")}, ""));
    const auto rule = [](int degree, const QString& formula) {
        return QJsonObject{{"n_id_degree", degree}, {"str_formula", formula}, {"n_id", 99}};
    };
    // Loading rules replaces the condition added above, so six rules give six entries, not seven.
    QVERIFY(condition.load_detect_rule_formula({rule(1, "R01:Max > 50 or R03:Max > 60"), rule(2, "$R01:Max > 50"),
                                                rule(3, "R01:Max > 50"), rule(4, "math.abs(R01:Max-R02:Max) > 60"),
                                                rule(0, "R02:Max > 50"),
                                                rule(1, "R01:Max > 0 or os.execute('x')")}));
    const QJsonArray info = condition.get_warning_condition_info();
    QCOMPARE(info.size(), 6);
    // The fault_id stored for each rule, in load order.
    const int degrees[] = {1, 1, 2, 2, 2, 1};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(info.at(i).toObject().value("fault_id").toInt(), degrees[i]);
    }
    // R03 names no object, so the first is never met, even though R01 is hot;
    // the last, stored outside the formula language, is never evaluated.
    QVERIFY(condition.check_warning_condition());
    // Met are R01:Max > 50 (index 2) and the difference 60 - (-5) = 65 > 60 (index 3). R02:Max >
    // 50 at index 4 is not met.
    QCOMPARE(hits_of(condition), (QVariantList{2, 3}));
    QVariantList unknown;
    condition.get_unevaluable_condition_index(unknown);
    QVERIFY(unknown.contains(5));
    // The three-phase rule is named as one that cannot be evaluated here.
    QVERIFY(unknown.contains(1));
    std::map<void*, int> anas;
    condition.get_warning_anas(anas);
    // R01 and R02 both belong to the met difference rule.
    QCOMPARE(anas, (std::map<void*, int>{{m_hot, 2}, {m_cold, 2}}));

    // An empty array is accepted and clears every condition; hit indices are then refused.
    QVERIFY(condition.load_detect_rule_formula(QJsonArray()));
    QCOMPARE(condition.get_warning_condition().size(), 0);
    QVariantList none;
    QVERIFY(!condition.get_hit_condition_index(none));
}

void WarningConditionTest::rename_keeps_conditions_working()
{
    WarningCondition condition(m_frame->doc());
    QVERIFY(condition.add_warning_condition(1, {row(m_hot, nullptr, "R01:Max > 50")}, ""));
    QVERIFY(condition.add_warning_condition(1, {row(m_cold, nullptr, "R02:Max < 0")}, ""));
    QVERIFY(thermframe_ana_set_alias(m_hot, "R05"));
    // The new alias comes first and the old second, so R01 becomes R05 in the stored formula. The
    // next call changes nothing even though R0 begins both R01 and R02, so only whole aliases are
    // replaced.
    condition.replace_ana_alias("R05", "R01");
    condition.replace_ana_alias("R9", "R0");
    QCOMPARE(condition.get_warning_condition(), (QJsonArray{"R05:Max > 50", "R02:Max < 0"}));
    QCOMPARE(condition.get_warning_condition_info().at(0).toObject().value("fault_formula").toString(),
             QString("R05:Max > 50"));
    // Both conditions are still met, including the one on the renamed object.
    QVERIFY(condition.check_warning_condition());
    QCOMPARE(hits_of(condition), (QVariantList{0, 1}));
}

void WarningConditionTest::deleted_object_takes_its_conditions()
{
    WarningCondition condition(m_frame->doc());
    QVERIFY(condition.add_warning_condition(1, {row(m_hot, nullptr, "R01:Max > 50")}, ""));
    QVERIFY(condition.add_warning_condition(2, {row(m_hot, m_cold, "R01:Max > R02:Max")}, ""));
    QVERIFY(condition.add_warning_condition(2, {row(m_point, nullptr, "P01:Max > 50")}, ""));
    QVERIFY(condition.check_warning_condition());
    // Only the condition naming R02 is removed. The others keep their order and degree, and the
    // hits of the last check are cleared.
    condition.delete_condition_of_ana(m_cold);
    QCOMPARE(condition.get_warning_condition(), (QJsonArray{"R01:Max > 50", "P01:Max > 50"}));
    QCOMPARE(condition.get_warning_condition_info().at(1).toObject().value("fault_id").toInt(), 2);
    QCOMPARE(hits_of(condition), QVariantList{});

    // An object deleted in the frame but not yet here is simply not met.
    std::string text;
    // P01 is deleted from the frame only: its condition stays but is not met, while R01:Max > 50
    // still is.
    QVERIFY(thermframe_get_ana_str_from_handle(m_frame->doc(), m_point, text));
    QVERIFY(thermframe_delete_ana(m_frame->doc(), text));
    QVERIFY(condition.check_warning_condition());
    QCOMPARE(hits_of(condition), QVariantList{0});
}

void WarningConditionTest::conditions_over_their_budget_are_taken_out()
{
    // Every reading of the clock costs one unit: a check reads it once to
    // start, before each condition and once at the end.
    int readings = 0;
    WarningCondition condition(m_frame->doc());
    // A budget of four units, with a clock that advances one unit per reading.
    condition.set_check_budget(4, [&readings] { return static_cast<qint64>(++readings); });
    for (int i = 0; i < 5; ++i) {
        QVERIFY(condition.add_warning_condition(1, {row(m_hot, nullptr, "R01:Max > 50")}, ""));
    }
    m_guard.expect(QRegularExpression("need more than .* a check"));
    QVERIFY(!condition.check_warning_condition());
    QVERIFY(condition.is_over_budget());
    // Six readings is fewer than the seven a full pass over five conditions takes (one to start,
    // one per condition, one to end), so the check stopped short and no condition is flagged.
    QCOMPARE(readings, 6);
    QCOMPARE(hits_of(condition), QVariantList{});
    QVERIFY(!condition.get_warning_condition_info().at(0).toObject().value("warning").toBool());
    // Taken out, the conditions are not evaluated again.
    QVERIFY(!condition.check_warning_condition());
    // Once the conditions are taken out, the clock is not read at all.
    QCOMPARE(readings, 6);

    // Changed conditions within the budget are checked again.
    QVERIFY(condition.delete_warning_condition(4));
    QVERIFY(condition.delete_warning_condition(3));
    QVERIFY(!condition.is_over_budget());
    readings = 0;
    QVERIFY(condition.check_warning_condition());
    // Three conditions read the clock 1 + 3 + 1 = 5 times, and all three are met.
    QCOMPARE(readings, 5);
    QCOMPARE(hits_of(condition), (QVariantList{0, 1, 2}));
}

void WarningConditionTest::delete_out_of_range_is_refused()
{
    WarningCondition condition(m_frame->doc());
    QVERIFY(condition.add_warning_condition(1, {row(m_hot, nullptr, "R01:Max > 50")}, ""));
    // Below zero, one past the last index and far beyond: each is refused with a logged message.
    for (int index : {-1, 1, 1000}) {
        m_guard.expect(QRegularExpression("no condition at index"));
        QVERIFY(!condition.delete_warning_condition(index));
    }
    QCOMPARE(condition.get_warning_condition().size(), 1);
    QVERIFY(condition.delete_warning_condition(0));
    QCOMPARE(condition.get_warning_condition_info().size(), 0);
}

void WarningConditionTest::no_frame_and_no_conditions()
{
    WarningCondition condition;
    QVariantList kept{42};
    // Nothing has been checked yet, so the call is refused and the caller's list is left as it
    // was.
    QVERIFY(!condition.get_hit_condition_index(kept));
    QCOMPARE(kept, QVariantList{42});
    QCOMPARE(condition.get_warning_text(), QString());
    // Conditions can be added without a frame, but checking needs one, and so do the offered
    // names.
    QVERIFY(condition.add_warning_condition(1, {row(m_hot, nullptr, "R01:Max > 50")}, ""));
    QVERIFY(!condition.check_warning_condition());
    QCOMPARE(condition.get_warning_condition_anas().size(), 0);
    condition.set_frame(m_frame->doc());
    QVERIFY(condition.check_warning_condition());
    condition.set_warning_snap_path("/tmp/snaps");
    QCOMPARE(condition.get_warning_snap_path(), QString("/tmp/snaps"));
    // Clearing drops both hits and conditions, so the next check finds nothing to meet.
    condition.clear_condition();
    QCOMPARE(hits_of(condition), QVariantList{});
    QVERIFY(!condition.check_warning_condition());
}

void WarningConditionTest::names_for_the_dialog()
{
    WarningCondition condition(m_frame->doc());
    const QJsonArray names = condition.get_warning_condition_anas();
    // The point offers only Max, while each rectangle offers Max, Min and Avg.
    QCOMPARE(names.size(), 1 + 3 + 3);
    const QJsonObject point = names.at(0).toObject();
    QCOMPARE(point.value("s_ana_name").toString(), QString("P01:Max"));
    QCOMPARE(point.value("n_ana_temp_type").toInt(), 1);
    QCOMPARE(point.value("n_ana_type").toInt(), 0);
    QCOMPARE(point.value("n_ana_handle").toInt(), analysis_ids().id_of(m_point));
    const char* const features[] = {"R01:Max", "R01:Min", "R01:Avg"};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject rect = names.at(1 + i).toObject();
        QCOMPARE(rect.value("s_ana_name").toString(), QString(features[i]));
        // Temperature types are bit flags in the order listed: Max 1, Min 2, Avg 4.
        QCOMPARE(rect.value("n_ana_temp_type").toInt(), 1 << i);
        QCOMPARE(rect.value("n_ana_type").toInt(), 30);
        QCOMPARE(rect.value("n_ana_index").toInt(), 0);
    }
    // n_ana_index counts rectangles, so R02 is 1.
    QCOMPARE(names.at(4).toObject().value("n_ana_index").toInt(), 1);

    // Only names a formula can hold are offered, and each one it can.
    for (const char* alias : {"hot spot", "1st", "a-b", "点_2"}) {
        QVERIFY(m_frame->add("R:1,1;4,4;-", alias) != nullptr);
    }
    QStringList offered;
    for (const QJsonValue& name : condition.get_warning_condition_anas()) {
        offered << name.toObject().value("s_ana_name").toString();
        QCOMPARE(FormulaGrammar::problem(offered.last() + " > 5"), QString());
    }
    QVERIFY(offered.contains(QString::fromUtf8("点_2:Max")));
    // Of the four new aliases only 点_2 is offered. hot spot holds a space, 1st is refused as a
    // number running into letters, and a-b splits at the minus. That gives 1 + 3 + 3 + 3 names.
    QCOMPARE(offered.size(), 1 + 3 * 3);
}

// The frame thread of a camera checks after every frame while the user edits
// the conditions and objects; run under the sanitizers this shows races and
// freed memory.
void WarningConditionTest::checks_on_a_thread_while_the_gui_edits()
{
    WarningCondition condition(m_frame->doc());
    std::atomic<bool> stop{false};
    std::atomic<int> checks{0};
    // Calls every getter on each pass, as a camera's frame thread would, while the loop below
    // edits.
    std::thread frame_thread([&] {
        while (!stop.load()) {
            condition.check_warning_condition();
            std::map<void*, int> anas;
            condition.get_warning_anas(anas);
            QVariantList hits;
            condition.get_hit_condition_index(hits);
            condition.get_warning_text();
            condition.get_warning_snap_path();
            condition.get_warning_condition_info();
            checks.fetch_add(1);
        }
    });
    for (int i = 0; i < 200; ++i) {
        void* extra = m_frame->add("R:50,50;60,60;-", "X" + std::to_string(i));
        QVERIFY(extra != nullptr);
        // Each new condition names a fresh object that is deleted from the frame later in the same
        // pass.
        condition.add_warning_condition(1, {row(m_hot, extra, QString("R01:Max > X%1:Max").arg(i))}, "");
        condition.add_warning_condition(2, {row(m_cold, nullptr, "R02:Max < 0")}, "");
        // hot names no object; the pair renames formulas back and forth while checks run.
        condition.replace_ana_alias("hot", "R01");
        condition.replace_ana_alias("R01", "hot");
        condition.set_warning_snap_path(QString::number(i));
        condition.get_warning_condition_anas();
        if (i % 3 == 0) {
            condition.delete_warning_condition(0);
        }
        std::string text;
        QVERIFY(thermframe_get_ana_str_from_handle(m_frame->doc(), extra, text));
        // The frame loses the object before its conditions are dropped, so a check can meet a
        // condition whose object is already gone.
        QVERIFY(thermframe_delete_ana(m_frame->doc(), text));
        condition.delete_condition_of_ana(extra);
        // At passes 49, 99, 149 and 199 everything is cleared. Passes 99 and 199 also leave the
        // condition without a frame, so the loop ends with none.
        if (i % 50 == 49) {
            condition.clear_condition();
            condition.set_frame(i % 100 == 99 ? nullptr : m_frame->doc());
        }
        if (i == 120) {
            // Rule loading is mixed in once, in the middle of the edits.
            condition.load_detect_rule_formula({QJsonObject{{"n_id_degree", 1}, {"str_formula", "R02:Max < 0"}}});
        }
    }
    // Let the checks see the final state at least once before stopping.
    const int seen = checks.load();
    // Two more finished checks than before mean that at least one ran wholly after the last edit;
    // the wait lasts ten seconds at most.
    QVERIFY(QTest::qWaitFor([&] { return checks.load() > seen + 1; }, 10000));
    stop.store(true);
    frame_thread.join();
    QVERIFY(checks.load() > 0);
}

// A met condition is saved once however many checks see it, also when the
// frame thread and the GUI thread check at once; a check that finds nothing
// met ends the episode.
void WarningConditionTest::one_snapshot_per_episode_on_a_picture()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    QTemporaryDir snaps;
    CountingPicture picture;
    QVERIFY(picture.open_file(sample));
    WarningCondition* condition = picture.warning_condition();
    QVERIFY(condition != nullptr);
    void* hot = nullptr;
    // The object is added to the picture's data directly, and its alias is whatever the frame gave
    // it.
    QVERIFY(thermframe_add_ana(picture.get_ir_data(), "R:300,220;340,250;-", hot));
    std::string alias;
    QVERIFY(thermframe_ana_get_alias(hot, alias));
    const QString met = QString::fromStdString(alias) + ":Max > 50";
    QVERIFY(condition->add_warning_condition(1, {row(hot, nullptr, met)}, met));
    condition->set_warning_snap_path(snaps.path());

    std::thread frame_thread([&] {
        // Fifty checks on each thread see the same met condition, yet only one snapshot is saved
        // and one file written.
        for (int i = 0; i < 50; ++i) picture.check_warning_and_snap();
    });
    for (int i = 0; i < 50; ++i) picture.check_warning_and_snap();
    frame_thread.join();
    QCOMPARE(picture.saves.load(), 1);
    QCOMPARE(QDir(snaps.path()).entryList(QDir::Files).size(), 1);

    QVERIFY(condition->delete_warning_condition(0));
    // A check with nothing met ends the episode. The condition added again starts a new episode,
    // and two checks save once more.
    picture.check_warning_and_snap();
    QVERIFY(condition->add_warning_condition(1, {row(hot, nullptr, met)}, met));
    picture.check_warning_and_snap();
    picture.check_warning_and_snap();
    QCOMPARE(picture.saves.load(), 2);

    // Opening a picture again starts without conditions.
    QVERIFY(picture.open_file(sample));
    QCOMPARE(condition->get_warning_condition().size(), 0);
}

void WarningConditionTest::view_without_conditions_answers_empty()
{
    WndIRShow view;
    // Before init_wnd the view has no source: adding gives an empty string and every getter
    // returns empty.
    QCOMPARE(view.add_warning_condition(1, {row(m_hot, nullptr, "R01:Max > 1")}, "R01:Max > 1"), QString());
    QVERIFY(!view.delete_warning_condition(0));
    view.clear_condition();
    QVERIFY(view.get_warning_condition().isEmpty());
    QVERIFY(view.get_warning_condition_info().isEmpty());
    QVERIFY(view.get_warning_condition_anas().isEmpty());
    QVERIFY(!view.load_detect_rule_formula(1));
    view.set_warning_snap_path("/tmp");
    QCOMPARE(view.get_warning_snap_path(), QString());

    // A picture view forwards to its source's conditions.
    QVERIFY(view.init_wnd(1));
    // Once the view forwards to a source, add returns the given text.
    QCOMPARE(view.add_warning_condition(2, {row(m_hot, nullptr, "R01:Max > 1")}, "text"), QString("text"));
    QCOMPARE(view.get_warning_condition(), QJsonArray{"R01:Max > 1"});
    // A file URL is stored as the local path, space included.
    view.set_warning_snap_path(QUrl::fromLocalFile("/tmp/snap folder").toString());
    QCOMPARE(view.get_warning_snap_path(), QString("/tmp/snap folder"));
    m_guard.expect(QRegularExpression("no condition at index"));
    QVERIFY(!view.delete_warning_condition(3));
    QVERIFY(view.delete_warning_condition(0));
}

// The way the alarm panel applies a rule: its objects, then its formulas as
// the rule database hands them out.
void WarningConditionTest::detection_rule_from_the_database()
{
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    RuleDbFixture db;
    QVERIFY(db.start());
    DataSql* sql = DataSql::instance();
    const int rule = sql->insert_detect_rule(1, "breaker", "110kV", "connector", "R:1,1;2,2;-", "hot joint");
    QVERIFY(rule > 0);
    const auto formula = [rule](int degree, const QString& text) {
        return QJsonObject{{"detect_rules_id", rule}, {"fault_degree_id", degree}, {"formula", text}};
    };
    QVERIFY(sql->insert_rule_formula(formula(2, "R01:Max > 50")) > 0);
    // The first formula fires on the picture's hot spot; a difference above 1000 never does.
    QVERIFY(sql->insert_rule_formula(formula(3, "math.abs(R01:Max-R02:Max) > 1000")) > 0);

    WndIRShow view;
    QVERIFY(open_rule_picture(view, sample));
    QVERIFY(view.load_detect_rule_formula(rule));
    const QJsonArray info = view.get_warning_condition_info();
    QCOMPARE(info.size(), 2);
    // The fault_id that each stored degree gives, in insertion order.
    QCOMPARE(info.at(0).toObject().value("fault_id").toInt(), 1);
    QCOMPARE(info.at(0).toObject().value("fault_formula").toString(), QString("R01:Max > 50"));
    QCOMPARE(info.at(0).toObject().value("warning").toBool(), true);
    QCOMPARE(info.at(1).toObject().value("fault_id").toInt(), 2);
    QCOMPARE(info.at(1).toObject().value("warning").toBool(), false);
    db.stop();
}

void WarningConditionTest::formulas_checked_before_saving_data()
{
    // The picture's objects are R01 (hot) and R02. Expected refusals are
    // parts of the message; empty: saved, and it fires on the picture.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("rule_refusal");
    QTest::addColumn<QString>("alarm_refusal");
    QTest::newRow("rule form") << "R01:Max > 50" << "" << "";
    // R1 is accepted in a rule, but the picture names only R01 and R02, so the alarm dialog
    // refuses R1 by name.
    QTest::newRow("older form") << "R1:Max > 50" << "" << QString::fromUtf8("“R1”");
    QTest::newRow("inside a call") << "math.max(R01:Max, 0) > 50" << "" << "";
    QTest::newRow("two objects") << "math.abs(R01:Max-R02:Max) >= 0.1 or R02:Max > -300" << "" << "";
    QTest::newRow("not equal, older language") << "R01:Max ~= -300" << "" << "";
    QTest::newRow("equal truths, older language") << "(R01:Max > -300) == (R02:Max > -300)" << "" << "";
    // Conditions whose result can never change.
    QTest::newRow("no object") << "1 < 2" << "没有分析对象" << "没有分析对象";
    QTest::newRow("same on both sides") << "R01:Max > R01:Max" << "永远不会报警" << "永远不会报警";
    QTest::newRow("contradiction") << "R01:Max > 30 and R01:Max < 20" << "永远不会报警" << "永远不会报警";
    // The alarm check refuses the unknown R1 before any constancy test, because reading problems
    // come first. The rule check takes both forms as one object and finds the contradiction.
    QTest::newRow("contradiction, both forms") << "R1:Max > 30 and R01:Max < 20" << "永远不会报警" << "“R1”";
    QTest::newRow("always true") << "R01:Max >= R01:Min or R02:Max > 5" << "每一帧都会报警" << "每一帧都会报警";
    QTest::newRow("always true by equality") << "R01:Avg == R01:Avg" << "每一帧都会报警" << "每一帧都会报警";
    QTest::newRow("every word of the language")
        << "not (math.min(R01:Min, EnvTemp) < -1 or R01:Avg * 2 / 0.5 + 1 <= R02:Max - 3) and R01:Max >= 0"
        << "" << "";
    // A comma outside brackets is a decimal comma; inside math.max it separates arguments.
    QTest::newRow("decimal comma outside calls") << "R01:Max > 5,5 and math.max(R01:Max,5) > 5" << "" << "";
    // The first > is taken, and the second is where the parse fails.
    QTest::newRow("syntax") << "R01:Max >>> 5 )(" << "“>”" << "“>”";
    QTest::newRow("unknown alias") << "R03:Max > 5" << "R03" << "R03";
    // A character that only looks like the plain one is named as another.
    QTest::newRow("full-width letter") << QString::fromUtf8("Ｒ01:Max > 50") << "U+FF32" << "U+FF32";
    QTest::newRow("full-width feature") << QString::fromUtf8("R01:Ｍax > 50") << "U+FF2D" << "U+FF2D";
    QTest::newRow("full-width digit") << QString::fromUtf8("R01:Max > ５0") << "U+FF15" << "U+FF15";
    QTest::newRow("Cyrillic letter") << QString::fromUtf8("R01:Mаx > 50") << "U+0430" << "U+0430";
    QTest::newRow("Greek letter") << QString::fromUtf8("R01:Αvg > 50") << "U+0391" << "U+0391";
    // One that shows nothing, or as a plain space, is named too.
    QTest::newRow("zero-width space") << QString::fromUtf8("R01\u200B:Max > 50") << "U+200B" << "U+200B";
    QTest::newRow("right-to-left mark") << QString::fromUtf8("R01:Max > 50\u200F") << "U+200F" << "U+200F";
    QTest::newRow("byte order mark") << QString::fromUtf8("R01:Max > \uFEFF50") << "U+FEFF" << "U+FEFF";
    QTest::newRow("soft hyphen") << QString::fromUtf8("R0\u00AD1:Max > 50") << "U+00AD" << "U+00AD";
    QTest::newRow("tag character") << QString::fromUtf8("R01:Max > 50\U000E0041") << "U+E0041" << "U+E0041";
    QTest::newRow("ideographic space") << QString::fromUtf8("R01:Max >\u300050") << "U+3000" << "U+3000";
    QTest::newRow("no-break space") << QString::fromUtf8("R01:Max\u00A0> 50") << "U+00A0" << "U+00A0";
    // A combining mark folds to nothing plain, so the refusal instead names the token piece, which
    // holds Max with the mark.
    QTest::newRow("combining mark") << QString::fromUtf8("R01:Max\u0301 > 50") << "Max\u0301" << "Max\u0301";
    // The refused piece is R01:Maxx, which contains the expected text.
    QTest::newRow("misspelt feature") << "R01:Maxx > 5" << "R01:Max" << "R01:Max";
    QTest::newRow("library call") << "os.execute('touch x') or R01:Max > 5" << "“os”" << "“os”";
    QTest::newRow("loop") << "(function(n) while n do end end)(1) or R01:Max > 5" << "“function”" << "“function”";
    QTest::newRow("empty call") << "math.max() > 5 or R01:Max > 5" << "“)”" << "“)”";
    QTest::newRow("not a condition") << "R01:Max + 1" << "真或假" << "真或假";
    // Behind a branch the sample values never take.
    QTest::newRow("call behind and") << "R01:Max > 4000 and os.execute('x')" << "“os”" << "“os”";
    QTest::newRow("call behind or") << "R01:Max > -4000 or os.execute('x')" << "“os”" << "“os”";
    QTest::newRow("loop behind and") << "R01:Max > 4000 and (function(x) while x do end end)(1)" << "“function”"
                                     << "“function”";
    QTest::newRow("unknown function") << "R01:Max > 4000 and nosuchfn(1)" << "“nosuchfn”" << "“nosuchfn”";
    // and needs a truth value on its right.
    QTest::newRow("number behind and") << "R01:Max > 4000 and 1" << "“and”" << "“and”";
    QTest::newRow("library table") << "R01:Max > 4000 and string.rep('a', 9) > 'a'" << "“string”" << "“string”";
    QTest::newRow("other math") << "math.floor(R01:Max) > 5" << "“math.floor”" << "“math.floor”";
    QTest::newRow("concatenation") << "R01:Max .. 1 > 5" << "“..”" << "“..”";
    QTest::newRow("index") << "math[1] > 5" << "“math”" << "“math”";
    QTest::newRow("assignment") << "R01:Max = 5" << "“=”" << "“=”";
    QTest::newRow("comment") << "R01:Max > 5 --x" << "“--”" << "“--”";
    // not applies to R01:Max alone, which is a number.
    QTest::newRow("logic on a number") << "not R01:Max > 5" << "“not”" << "“not”";
    // The second < finds a truth value on its left.
    QTest::newRow("chained comparison") << "1 < R01:Max < 5000" << "“<”" << "“<”";
    QTest::newRow("incomplete") << "R01:Max >" << "不完整" << "不完整";
}

// The rule editor and the alarm dialog check a formula with the engine
// that evaluates it; what they save fires where it holds.
void WarningConditionTest::formulas_checked_before_saving()
{
    QFETCH(QString, formula);
    QFETCH(QString, rule_refusal);
    QFETCH(QString, alarm_refusal);
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    RuleScene scene;
    QVERIFY(scene.start(sample));
    WndIRShow& view = scene.view;
    if (!alarm_refusal.isEmpty()) {
        // A refusal by the alarm dialog is logged, and the guard expects that message.
        m_guard.expect(QRegularExpression("alarm condition refused"));
    }

    // The rule editor: refused with a message, or saved and firing.
    const QString rule_problem = view.formula_problem(formula, true);
    if (rule_refusal.isEmpty()) {
        QCOMPARE(rule_problem, QString());
        DataSql* sql = DataSql::instance();
        const int rule = sql->insert_detect_rule(1, "breaker", "110kV", "joint", "A", "");
        QVERIFY(sql->insert_rule_formula(QJsonObject{{"detect_rules_id", rule}, {"fault_degree_id", 1},
                                                     {"formula", formula}}) > 0);
        QVERIFY(view.load_detect_rule_formula(rule));
        QCOMPARE(view.get_warning_condition_info().at(0).toObject().value("warning").toBool(), true);
        view.clear_condition();
    } else {
        QVERIFY2(rule_problem.contains(rule_refusal), qPrintable(rule_problem));
    }

    // The alarm dialog's rows name the objects by handle.
    const QJsonArray names = view.get_warning_condition_anas();
    QVERIFY(!names.isEmpty());
    const int hot = names.at(0).toObject().value("n_ana_handle").toInt();
    // The first and last offered names give the row's two object handles.
    QJsonObject r{{"n_ana_a_handle", hot}, {"n_ana_b_handle", names.last().toObject().value("n_ana_handle").toInt()},
                  {"str_formula", formula}};
    const QString added = view.add_warning_condition(1, {r}, formula);
    // An empty return marks a refusal; otherwise the given text comes back.
    QCOMPARE(added.isEmpty(), !alarm_refusal.isEmpty());
    if (alarm_refusal.isEmpty()) {
        QCOMPARE(view.get_warning_condition_info().at(0).toObject().value("warning").toBool(), true);
    } else {
        // A refused formula leaves no condition stored.
        QVERIFY(view.get_warning_condition().isEmpty());
    }
    scene.db.stop();
}

void WarningConditionTest::formula_bounds_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("refusal");
    for (const roadtest::FormulaBoundCase& c : roadtest::formula_bound_cases()) {
        QTest::newRow(c.name) << c.formula << c.refusal;
    }
}

// In the rule editor, the alarm dialog and when a stored rule is loaded for
// a source: a formula at a bound is taken and fires, one past is refused
// with its message and never evaluated.
void WarningConditionTest::formula_bounds()
{
    QFETCH(QString, formula);
    QFETCH(QString, refusal);
    const bool taken = refusal.isEmpty();
    const QString sample = QDir::current().absoluteFilePath("samples/sample.jpg");
    if (!QFile::exists(sample)) QSKIP("samples were not generated");
    RuleScene scene;
    QVERIFY(scene.start(sample));
    WndIRShow& view = scene.view;
    if (!taken) {
        m_guard.expect(QRegularExpression("alarm condition refused"));
        m_guard.expect(QRegularExpression("rule formula outside the formula language"));
    }

    for (const bool picture : {false, true}) {
        // The rule check and the picture check must both take the formula, or both refuse it with
        // the expected message.
        const QString problem = view.formula_problem(formula, picture);
        QVERIFY2(taken ? problem.isEmpty() : problem.contains(refusal), qPrintable(problem.left(200)));
    }

    const QJsonArray names = view.get_warning_condition_anas();
    QVERIFY(!names.isEmpty());
    const QJsonObject row{{"n_ana_a_handle", names.at(0).toObject().value("n_ana_handle").toInt()},
                          {"str_formula", formula}};
    // The dialog stores a formula at a bound and refuses one past it.
    QCOMPARE(view.add_warning_condition(1, {row}, formula).isEmpty(), !taken);
    QCOMPARE(view.get_warning_condition_info().size(), taken ? 1 : 0);
    view.clear_condition();

    DataSql* sql = DataSql::instance();
    const int rule = sql->insert_detect_rule(1, "breaker", "110kV", "joint", "A", "");
    QVERIFY(sql->insert_rule_formula(QJsonObject{{"detect_rules_id", rule}, {"fault_degree_id", 1},
                                                 {"formula", formula}}) > 0);
    // A stored rule is loaded even past a bound. It stays as one condition that is never met, and
    // its refusal is logged.
    QVERIFY(view.load_detect_rule_formula(rule));
    const QJsonArray info = view.get_warning_condition_info();
    QCOMPARE(info.size(), 1);
    QCOMPARE(info.at(0).toObject().value("warning").toBool(), taken);
    scene.db.stop();
}

QTEST_MAIN(WarningConditionTest)
#include "warning_condition_test.moc"
