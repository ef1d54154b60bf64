// Temperatures copied as text: the picture block and its matrix (also under
// rotation), an analysis block, the humidity figure and empty lists; copies
// ending out of order; a picture's copy as its saver makes it, and its
// failures.
#include "failing_writes.h"
#include "message_guard.h"
#include "small_frame.h"
#include "sources/ir_image.h"
#include "views/copy_temp_job.h"
#include "views/ir_copy_temp.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

QString fixed(float value, int decimals) { return QString::asprintf("%.*f", decimals, value); }

// The matrix as the clipboard holds it: "\r\n", then rows of "%.01f\t".
QString matrix(const std::vector<float>& values, int row_width)
{
    QString text = "\r\n";
    for (size_t i = 0; i < values.size(); ++i) {
        text += fixed(values[i], 1) + "\t";
        if ((i + 1) % static_cast<size_t>(row_width) == 0) text += "\r\n";
    }
    return text;
}

}  // namespace

class IRCopyTempTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_guard.install(); }
    void cleanup() { m_guard.verify(); }

    void copy_temp_matrix_4x2()
    {
        const float values[8] = {1.0f, 2.25f, -3.05f, 100.0f, 5.5f, 6.0f, 7.0f, 8.0f};
        std::string text;
        IRCopyTemp::append_matrix(values, 8, 4, text);
        QCOMPARE(QString::fromStdString(text), QString("\r\n1.0\t2.2\t-3.0\t100.0\t\r\n5.5\t6.0\t7.0\t8.0\t\r\n"));
    }

    void copy_temp_picture_block_and_rotated()
    {
        // The frame library's smallest frames are 3 pixels high.
        SmallFrame frame(4, 3);
        QVERIFY(frame.doc() != nullptr);
        // 0.29 x 100 is 28.999998 in floats: the figure is rounded, not cut.
        QVERIFY(thermframe_set_rel_hum(frame.doc(), 0.29f));
        const std::vector<float> temps = frame.temps();
        float emissivity = 0, distance = 0, env = 0;
        thermframe_get_emiss(frame.doc(), emissivity);
        thermframe_get_dist(frame.doc(), distance);
        thermframe_get_env_temp(frame.doc(), env);
        uint16_t x = 0, y = 0, ad = 0;
        float max = 0, min = 0;
        thermframe_get_max_temp(frame.doc(), x, y, ad, max);
        thermframe_get_min_temp(frame.doc(), x, y, ad, min);
        auto block = [&](const QString& resolution, const QString& turned = QString()) {
            return "Infrared overall temperature\t\r\nResolution( width, height )\t" + resolution + "\r\n" +
                   (turned.isEmpty() ? QString()
                                     : "Table orientation\tas taken; the view is turned by " + turned + " degrees\r\n") +
                   "Maximum temperature\t" + fixed(max, 1) + "\r\nMinimum temperature\t" + fixed(min, 1) +
                   "\r\nEmissivity\t" + fixed(emissivity, 2) + "\r\nDistance\t" + fixed(distance, 1) +
                   "m\r\nEnvironment temperature\t" + fixed(env, 1) + "\r\nRelative humidity\t29%\t" +
                   matrix(temps, 4) + "\r\n\r\n\r\n";
        };
        QCOMPARE(IRCopyTemp::build_text({QString()}, frame.doc()), block("4,3"));
        // Turned, the header shows the turned size, but the stored matrix
        // keeps rows of the stored width, and a line says so.
        const std::pair<RotationAngle, const char*> turns[] = {
            {ROTATION_90, "90"}, {ROTATION_180, "180"}, {ROTATION_270, "270"}};
        for (const auto& [angle, degrees] : turns) {
            QVERIFY(thermframe_set_rotation_angle(frame.doc(), angle));
            QCOMPARE(IRCopyTemp::build_text({QString()}, frame.doc()),
                     block(angle == ROTATION_180 ? "4,3" : "3,4", degrees));
        }
        QVERIFY(thermframe_set_rotation_angle(frame.doc(), ROTATION_90));
        // Gathered, the text is written out after the frame changed.
        const CopiedTemps twice = IRCopyTemp::gather({QString(), QString()}, frame.doc());
        QVERIFY(thermframe_set_rotation_angle(frame.doc(), ROTATION_NONE));
        QVERIFY(thermframe_set_rel_hum(frame.doc(), 0.5f));
        QCOMPARE(twice.write(), block("3,4", "90") + block("3,4", "90"));
        QCOMPARE(IRCopyTemp::build_text({}, frame.doc()), QString());
    }

    void copy_temp_analysis_blocks()
    {
        SmallFrame frame(8, 6);
        void* point = nullptr;
        void* rect = nullptr;
        QVERIFY(thermframe_add_ana(frame.doc(), "P:2,3;-", point));
        QVERIFY(thermframe_add_ana(frame.doc(), "R:1,1;4,3;-", rect));
        QVERIFY(thermframe_ana_set_alias(point, "P1"));
        QVERIFY(thermframe_ana_set_alias(rect, "R1"));
        const QString text = IRCopyTemp::build_text({"P:2,3;-", "R:1,1;4,3;-", "Z:9,9;-"}, frame.doc());
        const QStringList blocks = text.split("\r\n\r\n\r\n");
        QCOMPARE(blocks.size(), 4);
        // A point: its position and one temperature, none of the three.
        QVERIFY(blocks[0].startsWith("P1\r\nPosition(X,Y)\t2,3\r\nTemperature\t"));
        QVERIFY(!blocks[0].contains("Maximum temperature"));
        QVERIFY(blocks[0].contains("\r\nEmissivity\t"));
        // A rectangle: its size and a matrix four values wide.
        QVERIFY(blocks[1].startsWith("R1\r\n(width, height)\t4,3\r\nMaximum temperature\t"));
        QVERIFY(blocks[1].contains("Average temperature\t"));
        uint32_t count = 12;
        std::vector<float> rect_temps(count);
        QVERIFY(thermframe_ana_get_all_temp(rect, rect_temps.data(), count));
        QCOMPARE(count, 12u);
        QVERIFY(text.contains("%\t" + matrix(rect_temps, 4) + "\r\n\r\n\r\n"));
        // An unknown object adds nothing.
        QCOMPARE(blocks[2], QString());
    }

    // Copies of two windows may end out of order: the one asked last stays.
    void copy_temp_later_copy_stays()
    {
        for (const bool in_order : {true, false}) {
            const int first = IRCopyTemp::ask_copy();
            const int second = IRCopyTemp::ask_copy();
            if (in_order) IRCopyTemp::put_on_clipboard(first, "first");
            IRCopyTemp::put_on_clipboard(second, "second");
            if (!in_order) IRCopyTemp::put_on_clipboard(first, "first");
            QCOMPARE(QGuiApplication::clipboard()->text(), QString("second"));
        }
    }

    // A picture's copy as the window's saver makes it: its text reaches the
    // clipboard and no scratch folder stays. A settings folder that cannot
    // hold the scratch folder (a file in its place) or a full disk fails the
    // copy with the reason; the clipboard keeps what it had.
    void copy_temp_job_of_a_picture()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath("settings");
        IRImage picture(nullptr);
        QVERIFY(picture.open_file(QCoreApplication::applicationDirPath() + "/samples/sample.jpg"));
        enum Place { kWritable, kFileInPlace, kFullDisk };
        for (const Place place : {kFileInPlace, kFullDisk, kWritable}) {
            QFile in_place(settings);
            if (place == kFileInPlace) QVERIFY(in_place.open(QIODevice::WriteOnly));
            in_place.close();
            CopyTempJob job;
            job.items = QStringList{QString()};
            job.picture = picture.prepare_as_image_to_file("snap_ir.jpg");
            QVERIFY(job.picture != nullptr);
            job.folder = settings;
            job.asked = IRCopyTemp::ask_copy();
            QGuiApplication::clipboard()->setText("kept");
            bool built = false;
            {
                std::unique_ptr<vytest::FailingWrites> full;
                if (place == kFullDisk) full = std::make_unique<vytest::FailingWrites>();
                QVERIFY(!full || full->ok());
                built = job.build();
            }
            QCoreApplication::processEvents();
            const QString copied = QGuiApplication::clipboard()->text();
            QCOMPARE(built, place == kWritable);
            if (place == kWritable) {
                QVERIFY2(copied.startsWith("Infrared overall temperature\t\r\n"), qPrintable(copied.left(80)));
                QCOMPARE(QDir(settings).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                         QStringList());
                continue;
            }
            QCOMPARE(copied, QString("kept"));
            QVERIFY2(job.failure.contains(place == kFullDisk ? std::strerror(EFBIG) : std::strerror(EEXIST)),
                     qPrintable(job.failure));
            if (place == kFileInPlace) {
                QVERIFY(QFile::remove(settings));
            } else {
                QCOMPARE(QDir(settings).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                         QStringList());
            }
        }
    }

private:
    roadtest::MessageGuard m_guard;
};

QTEST_MAIN(IRCopyTempTest)
#include "ir_copy_temp_test.moc"
