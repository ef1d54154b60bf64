// The AVI writer's file layout (header fields, chunks, padding, index), its
// size limit and failures; the H.264 writer's files each starting with a
// key frame.
#include "sources/avi_writer.h"
#include "sources/h264_file_writer.h"
#include "video_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

// Reads four bytes as a little-endian unsigned value: the loop starts at the highest byte, at + 3,
// and shifts each lower byte in after it. For example, bytes 10 08 00 00 give 0x810. The caller
// keeps at + 3 inside data.
uint32_t u32_at(const QByteArray& data, int at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | uint8_t(data[at + i]);
    }
    return value;
}

}  // namespace

class VideoWritersTest : public QObject {
    Q_OBJECT

private slots:
    void avi_layout_data();
    void avi_layout();
    void avi_cut_off_plays_to_its_last_frame();
    void avi_refuses_a_frame_past_the_size_limit();
    void writers_refuse_a_picture_of_another_size();
    void avi_open_failure();
    void h264_every_file_starts_with_a_key_frame();
    void h264_refuses_bad_parameters();

private:
    // One temporary folder for every test's files; each test writes under its own file names, so
    // no test reads another's output.
    QTemporaryDir m_dir;
};

void VideoWritersTest::avi_layout_data()
{
    QTest::addColumn<double>("fps");
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<uint32_t>("usec");
    QTest::addColumn<uint32_t>("rate");
    QTest::addColumn<uint32_t>("scale");
    QTest::newRow("25 fps, odd frame padded") << 25.0 << QList<int>{12, 7, 10} << 40000u << 25u << 1u;
    QTest::newRow("fps 0") << 0.0 << QList<int>{4} << 0u << 0u << 1u;
    QTest::newRow("no frames") << 30.0 << QList<int>{} << 33333u << 30u << 1u;
    // A measured rate keeps its fraction.
    QTest::newRow("9.75 fps") << 9.75 << QList<int>{4} << 102564u << 9750u << 1000u;
}

void VideoWritersTest::avi_layout()
{
    QFETCH(double, fps);
    QFETCH(QList<int>, lengths);
    QFETCH(uint32_t, usec);
    QFETCH(uint32_t, rate);
    QFETCH(uint32_t, scale);
    // The data tag is in the name, so each row writes and reads its own file.
    const QString path = m_dir.filePath(QString("layout-%1.avi").arg(QTest::currentDataTag()));
    // A longer file at the same path is cut to the new one's length.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();

    AviOutput* avi = avi_open_output_file(path);
    QVERIFY(avi != nullptr);
    // Compressed frames: their lengths vary.
    avi_set_video(avi, 6, -4, fps, "TEST");
    for (int i = 0; i < lengths.size(); ++i) {
        const QByteArray frame(lengths[i], char('a' + i));
        QCOMPARE(avi_write_frame(avi, frame.constData(), frame.size()), 0);
    }
    // Bytes up to the end of the last chunk; closing adds only the index after them.
    const int64_t end_of_movie = avi_bytes_written(avi);
    QCOMPARE(avi_close_output_file(avi), 0);

    const QByteArray file = read_all(path);
    // The index is an 8-byte chunk header plus 16 bytes per frame: three frames give 56.
    const int index_bytes = 8 + 16 * lengths.size();
    QCOMPARE(int64_t(file.size()), end_of_movie + index_bytes);
    QCOMPARE(file.left(4), QByteArray("RIFF"));
    QCOMPARE(u32_at(file, 4), uint32_t(file.size() - 8));
    QCOMPARE(u32_at(file, 32), usec);
    // The closed file holds 0x810 here, while an open one holds 0x800 (see the cut-off test); the
    // extra 0x10 appears only once the index is written.
    QCOMPARE(u32_at(file, 44), 0x810u);
    QCOMPARE(u32_at(file, 48), uint32_t(lengths.size()));
    QCOMPARE(int32_t(u32_at(file, 68)), -4);
    QCOMPARE(file.mid(112, 4), QByteArray("TEST"));
    QCOMPARE(u32_at(file, 128), scale);
    QCOMPARE(u32_at(file, 132), rate);
    // Width 6 times height 4 times 4 bytes gives 96; the height is read back at offset 68 with its
    // sign, -4.
    QCOMPARE(u32_at(file, 192), 6u * 4u * 4u);
    QCOMPARE(u32_at(file, 216), 1816u);
    QCOMPARE(file.mid(2044, 4), QByteArray("movi"));
    // The size field before "movi" counts from "movi" itself to the end of the last chunk.
    QCOMPARE(int64_t(u32_at(file, 2040)), end_of_movie - 2044);

    // Chunks from 2,048 on, each padded to an even length, and an index
    // entry per chunk with its unpadded length and absolute offset.
    int at = 2048;
    const int idx = int(end_of_movie);
    QCOMPARE(file.mid(idx, 4), QByteArray("idx1"));
    QCOMPARE(u32_at(file, idx + 4), uint32_t(16 * lengths.size()));
    for (int i = 0; i < lengths.size(); ++i) {
        QCOMPARE(file.mid(at, 4), QByteArray("00db"));
        QCOMPARE(int(u32_at(file, at + 4)), lengths[i]);
        QCOMPARE(file.mid(at + 8, lengths[i]), QByteArray(lengths[i], char('a' + i)));
        const int entry = idx + 8 + 16 * i;
        QCOMPARE(file.mid(entry, 4), QByteArray("00db"));
        QCOMPARE(u32_at(file, entry + 4), 0x10u);
        QCOMPARE(int(u32_at(file, entry + 8)), at);
        QCOMPARE(int(u32_at(file, entry + 12)), lengths[i]);
        if (lengths[i] % 2 == 1) {
            QCOMPARE(file[at + 8 + lengths[i]], '\0');
        }
        // An odd chunk gets one pad byte. In the 25 fps row, chunks start at 2048, 2068 and 2084
        // and end at 2102, where the index begins.
        at += 8 + lengths[i] + lengths[i] % 2;
    }
    // The chunks must end exactly where the index starts, with no gap and no overlap.
    QCOMPARE(at, idx);
}

void VideoWritersTest::avi_cut_off_plays_to_its_last_frame()
{
    // Read while still open, as a crash would leave it: a valid header
    // without index that counts every frame written.
    const QString path = m_dir.filePath("cut.avi");
    AviOutput* avi = avi_open_output_file(path);
    QVERIFY(avi != nullptr);
    avi_set_video(avi, 2, 2, 25.0, nullptr);
    // The file is read before each write, so it is checked with zero to three frames; both frame
    // counts and the "movi" size follow each write.
    for (int frames = 0; frames <= 3; ++frames) {
        const QByteArray file = read_all(path);
        QCOMPARE(int64_t(file.size()), avi_bytes_written(avi));
        QCOMPARE(file.left(4), QByteArray("RIFF"));
        QCOMPARE(u32_at(file, 4), uint32_t(file.size() - 8));
        QCOMPARE(u32_at(file, 44), 0x800u);
        QCOMPARE(u32_at(file, 48), uint32_t(frames));
        QCOMPARE(u32_at(file, 140), uint32_t(frames));
        QCOMPARE(u32_at(file, 64), 2u);
        QCOMPARE(file.mid(2044, 4), QByteArray("movi"));
        QCOMPARE(int64_t(u32_at(file, 2040)), int64_t(file.size()) - 2044);
        const QByteArray frame(16, char('a' + frames));
        QCOMPARE(avi_write_frame(avi, frame.constData(), frame.size()), 0);
    }
    QCOMPARE(avi_close_output_file(avi), 0);
}

void VideoWritersTest::avi_refuses_a_frame_past_the_size_limit()
{
    const QString path = m_dir.filePath("limit.avi");
    AviOutput* avi = avi_open_output_file(path);
    QVERIFY(avi != nullptr);
    avi_set_video(avi, 2, 2, 25.0, nullptr);
    const QByteArray frame(16, 'f');
    QCOMPARE(avi_write_frame(avi, frame.constData(), frame.size()), 0);
    // Past the limit (and past 32 bits) nothing is read or written.
    for (int64_t bytes : {kAviMaxBytes, int64_t(3) << 31}) {
        QCOMPARE(avi_write_frame(avi, frame.constData(), bytes), -1);
        QCOMPARE(avi_error(), int(AVI_ERR_SIZELIMIT));
    }
    // A refused frame leaves the writer usable; only the two accepted frames are counted.
    QCOMPARE(avi_write_frame(avi, frame.constData(), frame.size()), 0);
    QCOMPARE(avi_close_output_file(avi), 0);
    const QByteArray file = read_all(path);
    QCOMPARE(u32_at(file, 48), 2u);
    // Two 16-byte frames give 2048 + 2 × 24 + 8 + 2 × 16 = 2136 bytes.
    QCOMPARE(file.size(), 2048 + 2 * (8 + 16) + 8 + 2 * 16);
}

// An uncompressed video takes only pictures of its own size: another size
// would decode as stripes under the header.
void VideoWritersTest::writers_refuse_a_picture_of_another_size()
{
    const QString path = m_dir.filePath("sized.avi");
    AviOutput* avi = avi_open_output_file(path);
    QVERIFY(avi != nullptr);
    // A 4 × -2 picture takes exactly 4 × 2 × 4 = 32 bytes; the refused sizes below are 28, 36 and
    // 128.
    avi_set_video(avi, 4, -2, 10.0, nullptr);
    const QByteArray frame(4 * 2 * 4, 'p');
    QCOMPARE(avi_write_frame(avi, frame.constData(), frame.size()), 0);
    for (int bytes : {frame.size() - 4, frame.size() + 4, 8 * 4 * 4}) {
        const QByteArray other(bytes, 'q');
        QCOMPARE(avi_write_frame(avi, other.constData(), other.size()), -1);
        QCOMPARE(avi_error(), int(AVI_ERR_FRAME_SIZE));
    }
    QCOMPARE(avi_write_frame(avi, frame.constData(), frame.size()), 0);
    QCOMPARE(avi_close_output_file(avi), 0);
    const QByteArray file = read_all(path);
    QCOMPARE(u32_at(file, 48), 2u);
    // Two 32-byte frames give 2048 + 2 × 40 + 8 + 2 × 16 = 2168 bytes.
    QCOMPARE(file.size(), 2048 + 2 * (8 + 32) + 8 + 2 * 16);

    H264FileWriter writer;
    QVERIFY(writer.init(64, 48, 25));
    QVERIFY(writer.open_file(m_dir.filePath("sized.h264")));
    // A 32 × 24 picture sent to a 64 × 48 writer is refused, and nothing is counted.
    std::vector<unsigned char> small(32 * 24 * 4, 1);
    QVERIFY(!writer.encode(small.data(), int(small.size())));
    QCOMPARE(writer.frame_count(), 0);
    QVERIFY(writer.close_file());
    QVERIFY(writer.deinit());
}

void VideoWritersTest::avi_open_failure()
{
    // The folder is not there, so opening fails and sets AVI_ERR_OPEN; a null handle is then
    // refused by both write and close.
    QVERIFY(avi_open_output_file(m_dir.filePath("missing folder/x.avi")) == nullptr);
    QCOMPARE(avi_error(), int(AVI_ERR_OPEN));
    QCOMPARE(avi_write_frame(nullptr, "x", 1), -1);
    QCOMPARE(avi_close_output_file(nullptr), -1);
}

void VideoWritersTest::h264_every_file_starts_with_a_key_frame()
{
    const int width = 64;
    const int height = 48;
    H264FileWriter writer;
    QVERIFY(writer.init(width, height, 25));
    std::vector<unsigned char> frame(width * height * 4);
    int sent = 0;
    for (int file = 0; file < 3; ++file) {
        const QString path = m_dir.filePath(QString("run-%1.h264").arg(file));
        QVERIFY(writer.open_file(path));
        for (int i = 0; i < 10; ++i, ++sent) {
            for (std::size_t p = 0; p < frame.size(); ++p) {
                // Adding sent × 7 shifts the bytes of each frame, so no two frames in a row are
                // the same picture.
                frame[p] = static_cast<unsigned char>(p + sent * 7);
            }
            // The encoder queue holds eight frames: a full queue is waited out.
            QVERIFY(QTest::qWaitFor([&] { return writer.encode(frame.data(), int(frame.size())); }, 10000));
        }
        QVERIFY(writer.close_file());
        QCOMPARE(writer.packet_count(), 10);
        // After close_file the file size reads 0, while the packet count still holds this file's
        // 10.
        QCOMPARE(writer.file_size(), int64_t(0));
        // Only the first three NAL unit types of each file are compared.
        const std::vector<int> types = nal_types(read_all(path), 3);
        // SPS, PPS, then an IDR picture.
        QCOMPARE(types, (std::vector<int>{7, 8, 5}));
    }
    // The frame count runs on across files, 3 × 10, while the packet count above is per file.
    QCOMPARE(writer.frame_count(), 30);
    QVERIFY(writer.deinit());
    // After deinit the writer takes no more frames.
    QVERIFY(!writer.encode(frame.data(), int(frame.size())));
}

void VideoWritersTest::h264_refuses_bad_parameters()
{
    H264FileWriter writer;
    // A zero width fails init; encode and open_file then fail, while close_file and deinit still
    // report success on a writer that never opened.
    QVERIFY(!writer.init(0, 48, 25));
    QVERIFY(!writer.encode(nullptr, 0));
    QVERIFY(!writer.open_file(m_dir.filePath("missing folder/x.h264")));
    QVERIFY(writer.close_file());
    QVERIFY(writer.deinit());
}

QTEST_GUILESS_MAIN(VideoWritersTest)
#include "video_writers_test.moc"
