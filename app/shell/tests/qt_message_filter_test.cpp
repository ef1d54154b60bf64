// Qt's audio plugin repeats its lines at every sound played and stopped: the
// filter lets the first of each through, counts the rest and says so at its
// end, and passes every other message, repeated or not.
#include "shell/qt_message_filter.h"

#include <QtTest>

namespace {

QStringList g_seen;

// Every text that reaches the handler under the filter, in order. `init` clears it, so each data
// row counts only its own lines.
void capture(QtMsgType, const QMessageLogContext&, const QString& text)
{
    // Type and context are dropped and only the text is kept, so the checks below compare exact
    // message text.
    g_seen.append(text);
}

void log_warning(const char* category, const char* text)
{
    // The category is passed on because the filter judges a line by its category and its text
    // together. The rows share some texts' shape but differ in category, as with
    // "qt.multimedia.audio" against "pyravue.view".
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, category).warning("%s", text);
}

}  // namespace

class QtMessageFilterTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        g_seen.clear();
        // `capture` goes in before each test function, and the handler it replaces is kept for
        // `cleanup`. A QtMessageFilter made later then sits in front of `capture` and forwards to
        // it.
        m_previous = qInstallMessageHandler(capture);
    }
    void cleanup() { qInstallMessageHandler(m_previous); }

    void repeats_of_the_audio_plugin_are_counted_data();
    void repeats_of_the_audio_plugin_are_counted();
    // Runs last among the declared slots; it relies on `init` having made `capture` the current
    // handler.
    void the_handler_before_is_back_after();

private:
    QtMessageHandler m_previous = nullptr;
};

void QtMessageFilterTest::repeats_of_the_audio_plugin_are_counted_data()
{
    QTest::addColumn<QByteArray>("category");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("from_audio");
    const struct {
        const char* name;
        const char* category;
        const char* text;
        bool from_audio;
    } rows[] = {
        {"no sound server", "default", "PulseAudioService: pa_context_connect() failed", true},
        {"stream of the output", "default", "QAudioOutput: pa_stream_new_with_proplist() failed!", true},
        {"input", "default", "QAudioInput: failed to open audio device", true},
        {"multimedia category", "qt.multimedia.audio", "Stream error: Connection refused", true},
        {"the program's own line", "pyravue.view", "no audio output: no sound server", false},
        {"a QML warning", "qml", "file:///main.qml:12: TypeError: null", false},
        {"a Qt warning naming pulse later", "default", "QObject: PulseAudioService: not a prefix", false},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.name) << QByteArray(row.category) << QByteArray(row.text) << row.from_audio;
    }
}

void QtMessageFilterTest::repeats_of_the_audio_plugin_are_counted()
{
    QFETCH(QByteArray, category);
    QFETCH(QByteArray, text);
    QFETCH(bool, from_audio);
    // The static classification is checked first, with no filter installed, so a wrong
    // `from_audio_plugin` answer is told apart from wrong counting.
    QCOMPARE(QtMessageFilter::from_audio_plugin(category.constData(), QString::fromLatin1(text)), from_audio);
    {
        // The filter lives only in this block, because its count line is logged when it is
        // destroyed. The counts below are read only after that.
        QtMessageFilter filter;
        for (int i = 0; i < 4; ++i) {
            log_warning(category.constData(), text.constData());
            // Other lines in between are not held back.
            log_warning("pyravue.alarm", "alarm sound played");
        }
    }
    const QString line = QString::fromLatin1(text);
    // Four identical audio lines give one line through plus three counted. The summary then reads
    // "Qt's audio plugin repeated 3 times: " followed by the line. Any other line passes all four
    // times and gets no summary.
    QCOMPARE(g_seen.count(line), from_audio ? 1 : 4);
    QCOMPARE(g_seen.count(QStringLiteral("alarm sound played")), 4);
    const QString counted = QStringLiteral("Qt's audio plugin repeated 3 times: ") + line;
    QCOMPARE(g_seen.count(counted), from_audio ? 1 : 0);
}

void QtMessageFilterTest::the_handler_before_is_back_after()
{
    {
        QtMessageFilter filter;
        log_warning("default", "PulseAudioService: pa_context_connect() failed");
    }
    // A second filter starts from a clean count, and after it every line
    // reaches the handler before.
    {
        QtMessageFilter filter;
        log_warning("default", "PulseAudioService: pa_context_connect() failed");
    }
    log_warning("default", "PulseAudioService: pa_context_connect() failed");
    // Three copies reach `capture`: the first line under each filter and the one logged with no
    // filter. This shows that each filter counts from zero and that none stays installed.
    QCOMPARE(g_seen.count(QStringLiteral("PulseAudioService: pa_context_connect() failed")), 3);
    // `qInstallMessageHandler` returns the handler it replaces. Getting `capture` back proves the
    // second filter restored it when it was destroyed.
    QVERIFY(qInstallMessageHandler(capture) == &capture);
}

QTEST_GUILESS_MAIN(QtMessageFilterTest)
#include "qt_message_filter_test.moc"
