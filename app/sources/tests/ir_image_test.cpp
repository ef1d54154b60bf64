// The still-picture source over the generated samples: opening, painting,
// plain images, saving and copying paths, parameters, nudging under
// rotation and the picture user data.
#include "browse/model_ir_info.h"
#include "charts/manager_chart_trend.h"
#include "markpen.h"
#include "message_guard.h"
#include "model_pictures.h"
#include "picfold.h"
#include "reports/ir_image_picture.h"
#include "reports/report_values.h"
#include "sources/handle_ids.h"
#include "sources/ir_image.h"
#include "sources/source_settings.h"
#include "test_folders.h"
#include "thermframe.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Resolves name against the current working directory, so the tests find the generated samples
// only when run from the folder that holds "samples/".
QString sample(const QString& name) { return QDir::current().absoluteFilePath("samples/" + name); }

// The national-grid sample saved at path with view as its user data, as a
// picture written elsewhere (or edited by hand) arrives.
bool write_national_grid_view(const QString& path, const QJsonObject& view)
{
    // Each step below runs only if the one before it succeeded; the handle is released whether or
    // not the chain got to the end.
    void* handle = nullptr;
    if (!picfold_init(handle)) return false;
    void* doc = nullptr;
    void* paint = nullptr;
    std::string time;
    // The view goes in as compact JSON with no terminating NUL, since the size passed is the byte
    // array's own length.
    QByteArray bytes = QJsonDocument(view).toJson(QJsonDocument::Compact);
    const bool ok = picfold_load_file_w(handle, sample("sample_sgcc.jpg").toStdWString(), true) &&
                    picfold_get_ir_data(handle, doc) && doc != nullptr &&
                    thermframe_set_user_data(doc, reinterpret_cast<unsigned char*>(bytes.data()),
                                             uint32_t(bytes.size())) &&
                    picfold_get_storage_time(handle, time) && picfold_get_ir_paint(handle, paint) &&
                    markpen_save_sgcc_file_w(paint, path.toStdWString(), time, std::string());
    // Released on both paths, so a failed load or save leaves no open handle behind.
    picfold_uninit(handle);
    return ok;
}

// The getter's own result is ignored; count starts at -1, so a test that compares it against a
// real count (zero or more) fails rather than passing by accident.
int32_t count_all(void* doc)
{
    int32_t count = -1;
    thermframe_get_anas_count(doc, ANA_ALL, count);
    return count;
}

// The names of a document's objects, by type, as the views list them.
QStringList aliases_of(void* doc)
{
    QStringList names;
    // The callback given to ana_entries returns 0 for every handle. Entries whose n_ana_type is
    // negative are left out, so only typed objects are named, in the order the entries come.
    for (const QJsonValue& entry : ModelIRInfo::ana_entries(doc, [](void*) { return 0; })) {
        if (entry.toObject().value("n_ana_type").toInt() >= 0) names << entry.toObject().value("s_ana_name").toString();
    }
    return names;
}

// Bitwise CRC-32 with the reflected polynomial 0xEDB88320, the checksum PNG chunks carry. It
// starts from all ones and inverts at the end. For a set low bit, 0u - 1u is all ones and the
// polynomial is XORed in; for a clear one it is zero and nothing is.
quint32 crc32_of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Reads at most the given number of bytes; an unopenable file gives an empty array, which makes a
// following comparison with real bytes fail.
QByteArray head_of(const QString& path, int bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(bytes) : QByteArray();
}

// What the program shows of an opened picture and writes for it: its
// parameters, temperatures, the bytes Save As writes (with the model and
// parameter record), whether the emissivity field takes a new value and the
// temperatures under it.
struct Shown {
    // In the order emissivity, distance, ambient temperature, relative humidity, modify
    // temperature and environment reference temperature, as shown() fills them.
    std::vector<float> params;
    std::vector<float> temps;
    // Empty when Save As failed.
    QByteArray saved;
    bool emissivity_taken = false;
    // Temperatures read after emissivity was set to 0.6; empty if the read failed.
    std::vector<float> remeasured;
};

// Width times height is formed in size_t: a 640 x 512 frame needs 327680 floats. A failed read
// gives an empty vector rather than a zero-filled one.
std::vector<float> all_temps(void* doc)
{
    uint16_t w = 0, h = 0;
    thermframe_get_resolution(doc, w, h);
    std::vector<float> temps(size_t(w) * h);
    return thermframe_get_all_temp(doc, temps.data()) ? temps : std::vector<float>();
}

// Leaves the source changed: emissivity is 0.6 afterwards. A test that calls this twice on one
// picture must reopen it in between.
Shown shown(IRImage& source, const QString& save_path)
{
    Shown s;
    void* doc = source.get_ir_data();
    s.params.resize(6);
    thermframe_get_emiss(doc, s.params[0]);
    thermframe_get_dist(doc, s.params[1]);
    thermframe_get_env_temp(doc, s.params[2]);
    thermframe_get_rel_hum(doc, s.params[3]);
    thermframe_get_modify_temp(doc, s.params[4]);
    thermframe_get_enviroment_reference_temperature(doc, s.params[5]);
    s.temps = all_temps(doc);
    // Removed first so the bytes read back come from this save alone; a failed save leaves saved
    // empty.
    QFile::remove(save_path);
    // Save As runs before the emissivity change, so the saved bytes record the picture as opened.
    // 1 << 24 caps the read at 16 MiB.
    if (source.save_as_image_to_file(save_path)) s.saved = head_of(save_path, 1 << 24);
    // The change must be taken for remeasured to show anything new; a picture that keeps its own
    // parameters leaves emissivity_taken false.
    s.emissivity_taken = thermframe_set_emiss(doc, 0.6f);
    s.remeasured = all_temps(doc);
    return s;
}

// Mean grey of the picture as the window paints it.
double painted_grey(IRImage& source)
{
    uint16_t w = 0, h = 0;
    // Paints at the frame's show resolution, so the mean does not depend on any scaling the window
    // might apply.
    thermframe_get_show_resolution(source.get_ir_data(), w, h);
    QImage painted(w, h, QImage::Format_RGB32);
    // Black first, so pixels that paint() leaves untouched count as grey 0.
    painted.fill(Qt::black);
    source.set_show_size(w, h);
    {
        // The painter is scoped so that it ends, and its drawing is finished, before the pixels
        // are read.
        QPainter painter(&painted);
        source.paint(&painter);
    }
    double sum = 0.0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) sum += qGray(painted.pixel(x, y));
    }
    // A zero width or height gives a null image; the loops then do nothing and -1 is returned
    // instead of dividing by zero.
    return painted.isNull() ? -1.0 : sum / (double(painted.width()) * painted.height());
}

}  // namespace

class IRImageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Installed before any skip, so messages logged during setup are checked as well.
        m_guard.install();
        // Skips every test in the class when the samples folder was not generated beforehand.
        if (!QFile::exists(sample("sample.jpg"))) QSKIP("samples were not generated");
        QVERIFY(m_dir.isValid());
    }
    // Runs after each test function, so a message registered with expect() in one test cannot
    // carry over into the next.
    void cleanup() { m_guard.verify(); }

    void open_every_sample_data();
    void open_every_sample();
    void painted_bits_equal_markpen_output();
    void plain_images_open_without_temperatures_data();
    void plain_images_open_without_temperatures();
    void unreadable_files_keep_the_previous_picture();
    void png_copy_path_data();
    void png_copy_path();
    void save_as_format_follows_suffix_data();
    void save_as_format_follows_suffix();
    void copy_to_path_onto_itself_and_elsewhere();
    void reopening_replaces_drawn_objects();
    void parameter_change_updates_object_temperatures();
    void arrow_keys_follow_rotation_data();
    void arrow_keys_follow_rotation();
    void rotation_steps();
    void user_data_parsing_data();
    void user_data_parsing();
    void weather_and_texts_survive_saving();
    void gps_text_data();
    void gps_text();
    void copies_to_the_clipboard();
    void national_grid_view_keeps_its_imaging_data();
    void national_grid_view_keeps_its_imaging();
    void national_grid_view_refuses_a_broken_range();
    void saved_pictures_reopen_with_their_imaging_data();
    void saved_pictures_reopen_with_their_imaging();
    void a_picture_opens_as_alone_after_any_other();
    void saved_pictures_keep_lens_range_and_names();
    void exports_keep_the_saved_state_data();
    void exports_keep_the_saved_state();
    void readings_marked_beyond_the_range_in_either_unit_data();
    void readings_marked_beyond_the_range_in_either_unit();

private:
    roadtest::TestFolders m_folders;
    roadtest::MessageGuard m_guard;
    // Removed with its contents when the test object is destroyed; every file the tests write goes
    // here, except the clipboard check's config path.
    QTemporaryDir m_dir;
};

// Two plain IR pictures and one national-grid picture, all with a 640 x 512 frame.
void IRImageTest::open_every_sample_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("sgcc");
    QTest::newRow("jpeg") << "sample.jpg" << false;
    QTest::newRow("png") << "sample.png" << false;
    QTest::newRow("national grid") << "sample_sgcc.jpg" << true;
}

void IRImageTest::open_every_sample()
{
    QFETCH(QString, file);
    QFETCH(bool, sgcc);
    IRImage source(nullptr);
    QVERIFY(source.open_file(sample(file)));
    QVERIFY(!source.is_normal_image());
    QCOMPARE(source.is_sgcc_image(), sgcc);
    QCOMPARE(int(source.get_ir_width()), 640);
    QCOMPARE(int(source.get_ir_height()), 512);
    // Only the non-national-grid samples must carry stored objects; for a national-grid picture
    // the count is not checked.
    QVERIFY(sgcc || count_all(source.get_ir_data()) > 0);
    const QJsonObject property = source.get_ir_property();
    QCOMPARE(property.value("strSettingResolution").toString(), QString("640 x 512"));
    QVERIFY(property.contains("strSettingMaxTemp"));
    // National-grid pictures show no measuring range.
    QCOMPARE(property.contains("strSettingTempRange"), !sgcc);
    if (!sgcc) QVERIFY(property.value("strSettingTempRange").toString().contains(" - "));
    QCOMPARE(property.value("bSgcc").toBool(), sgcc);
    QCOMPARE(source.get_file_path(), sample(file));
    // The picture window names the device as the start page does.
    ModelIRInfo info;
    // Read through ModelIRInfo, so the device text in the window and on the start page come from
    // the same picture.
    const QString device = info.get_ir_image_info(sample(file)).value("strSettingMac").toString();
    QVERIFY(!device.isEmpty());
    QCOMPARE(property.value("strSettingMac").toString(), device);
}

void IRImageTest::painted_bits_equal_markpen_output()
{
    IRImage source(nullptr);
    QVERIFY(source.open_file(sample("sample.jpg")));
    QVERIFY(source.set_show_size(800, 600));
    QImage shown(800, 600, QImage::Format_RGB32);
    // Magenta, so any pixel that paint() misses would differ from markpen's own bits.
    shown.fill(Qt::magenta);
    {
        QPainter painter(&shown);
        QVERIFY(source.paint(&painter));
    }
    void* pen = source.get_ir_paint();
    QVERIFY(markpen_update(pen, true, true));
    unsigned int length = 0;
    // A null buffer asks only for the length: 800 * 600 * 4 = 1920000 bytes, four bytes per RGB32
    // pixel.
    QVERIFY(markpen_get_bits(pen, nullptr, length));
    QCOMPARE(length, 800u * 600u * 4u);
    QImage expected(800, 600, QImage::Format_RGB32);
    QVERIFY(markpen_get_bits(pen, expected.bits(), length));
    QCOMPARE(shown, expected);
    // The same size again keeps the buffer.
    const uchar* bits = source.shown_image().constBits();
    QVERIFY(source.set_show_size(800, 600));
    QCOMPARE(source.shown_image().constBits(), bits);
}

void IRImageTest::plain_images_open_without_temperatures_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("jpeg") << "JPG";
    QTest::newRow("png") << "PNG";
}

void IRImageTest::plain_images_open_without_temperatures()
{
    QFETCH(QString, format);
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    const QString path = m_dir.filePath("plain." + format.toLower());
    // Written by Qt itself, so the file holds no IR data at all.
    QVERIFY(picture.save(path, format.toLatin1().constData()));
    IRImage source(nullptr);
    QVERIFY(source.open_file(path));
    QVERIFY(source.is_normal_image());
    QVERIFY(!source.is_sgcc_image());
    QCOMPARE(int(source.get_ir_width()), 120);
    QCOMPARE(int(source.get_ir_height()), 80);
    // Twice the stored size, so the picture is scaled up as it is painted.
    QVERIFY(source.set_show_size(240, 160));
    QImage shown(240, 160, QImage::Format_RGB32);
    {
        QPainter painter(&shown);
        QVERIFY(source.paint(&painter));
    }
    // Pixel (100, 100) lies inside the scaled 240 x 160 picture. The tolerance of 8 allows for
    // JPEG's lossy coding of the green of 200.
    QVERIFY(qAbs(QColor(shown.pixel(100, 100)).green() - 200) < 8);
    // A plain picture cannot be saved in place.
    QVERIFY(!source.save_image_to_file());
    QVERIFY(source.get_user_data().isEmpty());

    // After an IR picture, a plain one leaves nothing of it to measure or edit.
    IRImage after(nullptr);
    // An IR picture opened first, so the plain one must clear the IR frame and its properties.
    QVERIFY(after.open_file(sample("sample.jpg")));
    QVERIFY(after.open_file(path));
    QVERIFY(after.get_ir_data() == nullptr);
    QVERIFY(after.get_ir_property().isEmpty());
    // Adding objects and rotating are both refused when there is no frame to work on.
    QVERIFY(!after.add_rect());
    QVERIFY(!after.rorate_90_degrees(true));
}

void IRImageTest::unreadable_files_keep_the_previous_picture()
{
    IRImage source(nullptr);
    QVERIFY(source.open_file(sample("sample.jpg")));
    // Neither picfold nor Qt reads it.
    const QString junk = m_dir.filePath("junk.jpg");
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
    f.close();
    // Each refusal logs one message, and the guard has to be told of both before the open.
    m_guard.expect(QRegularExpression("Not a JPEG file"));
    m_guard.expect(QRegularExpression("plain image refused.*junk.jpg"));
    QVERIFY(!source.open_file(junk));
    // A PNG whose header claims 30000 x 30000 pixels is refused before it
    // is decoded.
    QImage tiny(1, 1, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    const QString huge = m_dir.filePath("huge.png");
    QVERIFY(tiny.save(huge, "PNG"));
    QFile h(huge);
    QVERIFY(h.open(QIODevice::ReadWrite));
    QByteArray png = h.readAll();
    // IHDR: length at 8, type at 12, width at 16, height at 20, CRC at 29.
    for (int at : {16, 20}) {
        png[at] = 0; png[at + 1] = 0; png[at + 2] = char(0x75); png[at + 3] = char(0x30);
    }
    // The IHDR CRC covers the type and the 13 data bytes, 4 + 13 = 17 bytes from offset 12, so it
    // lands at 12 + 17 = 29. With it rewritten the header is still valid, and the refusal must
    // come from the size check.
    const quint32 crc = crc32_of(png.mid(12, 17));
    // Stored most significant byte first, as PNG requires.
    for (int i = 0; i < 4; ++i) png[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    QVERIFY(h.seek(0));
    h.write(png);
    h.close();
    m_guard.expect(QRegularExpression("plain image refused.*huge.png.*30000"));
    QVERIFY(!source.open_file(huge));
    // The failed opens leave the previous IR picture in place: still an IR picture, with the same
    // path and the same 640 width.
    QVERIFY(!source.is_normal_image());
    QCOMPARE(source.get_file_path(), sample("sample.jpg"));
    QCOMPARE(int(source.get_ir_width()), 640);
}

void IRImageTest::png_copy_path_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("png");
    // Only the file name's last suffix becomes .png; dots in a folder name, or earlier dots in the
    // file name, stay.
    QTest::newRow("dotted folder") << "/d/a.b/pic.jpg" << "/d/a.b/pic.png";
    QTest::newRow("several dots") << "/d/x/pic.v2.final.jpg" << "/d/x/pic.v2.final.png";
    QTest::newRow("no suffix") << "/d/x/pic" << "/d/x/pic.png";
    QTest::newRow("dotted folder, no suffix") << "/d/x.y/pic" << "/d/x.y/pic.png";
}

void IRImageTest::png_copy_path()
{
    QFETCH(QString, picture);
    QFETCH(QString, png);
    QCOMPARE(IRImage::png_path_for(picture), png);
}

void IRImageTest::save_as_format_follows_suffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("png");
    // The suffix is matched without regard to case; any suffix other than png, bmp included, gives
    // JPEG.
    QTest::newRow("png") << "x.png" << true;
    QTest::newRow("PNG") << "x.PNG" << true;
    QTest::newRow("bmp as jpeg") << "x.bmp" << false;
    QTest::newRow("dotted name") << "a.b.c.jpg" << false;
}

void IRImageTest::save_as_format_follows_suffix()
{
    QFETCH(QString, name);
    QFETCH(bool, png);
    IRImage source(nullptr);
    QVERIFY(source.open_file(sample("sample.jpg")));
    const QString path = m_dir.filePath(name);
    QVERIFY(source.save_as_image_to_file(path));
    const QByteArray head = head_of(path, 4);
    // "\x89PNG" begins the PNG signature and FF D8 the JPEG start-of-image marker.
    QCOMPARE(head.startsWith("\x89PNG"), png);
    QCOMPARE(head.startsWith("\xFF\xD8"), !png);
    IRImage again(nullptr);
    // Either format reopens as an IR picture, so the temperature data is carried in both.
    QVERIFY(again.open_file(path));
    QVERIFY(!again.is_normal_image());
}

void IRImageTest::copy_to_path_onto_itself_and_elsewhere()
{
    const QString folder = m_dir.filePath("copy");
    QVERIFY(QDir().mkpath(folder));
    const QString picture = folder + "/pic.jpg";
    QVERIFY(QFile::copy(sample("sample.jpg"), picture));
    const qint64 size = QFileInfo(picture).size();
    IRImage source(nullptr);
    QVERIFY(source.open_file(picture));
    // Onto itself, written plainly and in another spelling: untouched.
    QCOMPARE(source.copy_to_path(folder + "/pic"), folder + "/pic.jpg");
    // The same file spelled through ".." and "."; the size check below shows it was not truncated
    // or rewritten.
    const QString other = folder + "/../copy/./pic";
    QCOMPARE(source.copy_to_path(other), other + ".jpg");
    QCOMPARE(QFileInfo(picture).size(), size);
    // Elsewhere: the folder is made and the bytes arrive whole.
    const QString target = m_dir.filePath("out.d/deeper/copy");
    // The missing folders "out.d/deeper" are created along the way.
    QCOMPARE(source.copy_to_path(target), target + ".jpg");
    QCOMPARE(head_of(target + ".jpg", int(size)), head_of(picture, int(size)));
    // Over an existing file.
    QCOMPARE(source.copy_to_path(target), target + ".jpg");
    QCOMPARE(QFileInfo(target + ".jpg").size(), size);
    // Hidden files are counted too, so no leftover temporary file may stay beside the copy.
    QCOMPARE(QDir(m_dir.filePath("out.d/deeper")).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // Through a link: the link stays and the file it points to is replaced.
    const QString linked = m_dir.filePath("out.d/linked");
    QVERIFY(QFile::link(target + ".jpg", linked + ".jpg"));
    // Shrunk to one byte, so a full size afterwards proves the file the link points to was
    // rewritten.
    QVERIFY(QFile::resize(target + ".jpg", 1));
    QCOMPARE(source.copy_to_path(linked), linked + ".jpg");
    QVERIFY(QFileInfo(linked + ".jpg").isSymLink());
    QCOMPARE(QFileInfo(target + ".jpg").size(), size);
    // A read-only file is the user's to keep, for a user who is not root.
    QVERIFY(QFile::resize(target + ".jpg", 1));
    // The file is made read-only while its folders are opened to all, so an unprivileged copy
    // would be allowed to replace it through the folder but must not.
    QCOMPARE(::chmod(QFile::encodeName(target + ".jpg").constData(), 0444), 0);
    for (const QString& dir : {m_dir.path(), m_dir.filePath("out.d"), m_dir.filePath("out.d/deeper")}) {
        QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0777), 0);
    }
    // The source picture and its folder stay readable for the unprivileged run.
    QCOMPARE(::chmod(QFile::encodeName(picture).constData(), 0644), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    for (const QString& name : {target, linked}) {
        // The lambda reports whether copy_to_path returned a path; both the direct target and the
        // link to it are expected to give 0.
        QCOMPARE(vytest::as_unprivileged([&] { return !source.copy_to_path(name).isEmpty(); }), 0);
    }
    // Still one byte long, so the read-only file was not replaced.
    QCOMPARE(QFileInfo(target + ".jpg").size(), qint64(1));
    QVERIFY(QFileInfo(linked + ".jpg").isSymLink());
    // A new file in an open folder is expected to be written for the same unprivileged user.
    QCOMPARE(vytest::as_unprivileged([&] { return !source.copy_to_path(m_dir.filePath("out.d/own")).isEmpty(); }), 1);
}

void IRImageTest::reopening_replaces_drawn_objects()
{
    IRImage source(nullptr);
    QVERIFY(source.open_file(sample("sample.jpg")));
    void* doc = source.get_ir_data();
    const int32_t stored = count_all(doc);
    // "P:7,7;-" adds one point object at (7, 7), which raises the count by one.
    QVERIFY(thermframe_add_ana(doc, "P:7,7;-"));
    QCOMPARE(count_all(doc), stored + 1);
    // Reopening the same file reloads the objects stored in it, dropping the added point, and
    // clears any current object.
    QVERIFY(source.open_file(sample("sample.jpg")));
    QCOMPARE(count_all(source.get_ir_data()), stored);
    QCOMPARE(source.current_ana(), nullptr);
}

void IRImageTest::parameter_change_updates_object_temperatures()
{
    IRImage source(nullptr);
    QVERIFY(source.open_file(sample("sample.jpg")));
    void* doc = source.get_ir_data();
    // Two different values are set, so a frame that refuses or ignores emissivity changes skips
    // the test rather than failing it.
    if (!thermframe_set_emiss(doc, 0.95f) || !thermframe_set_emiss(doc, 0.9f)) {
        QSKIP("the sample picture has no calibration data and keeps its own parameters");
    }
    // Emissivity and distance are given as strings, as the settings panel sends them.
    QVERIFY(source.set_ir_property(QJsonObject{{"strSettingEmiss", "0.6"}, {"strSettingDist", "8"}}));
    for (AnaType type : {ANA_POINT, ANA_LINE, ANA_ELLIPSE, ANA_RECT, ANA_POLYGON, ANA_POLYLINE}) {
        void* ana = nullptr;
        // Only the first object of each type is checked; types the sample does not hold are passed
        // over.
        if (!thermframe_get_ana(doc, type, 0, ana)) continue;
        uint16_t x = 0, y = 0, ad = 0;
        float t = 0.0f, expected = 0.0f;
        QVERIFY(thermframe_ana_get_max_temp(ana, x, y, ad, t));
        QVERIFY(thermframe_get_temp_from_ad(doc, ad, expected));
        // An object's hottest reading must equal the frame's conversion of that object's AD value
        // under the new parameters, so objects are re-measured when parameters change.
        QCOMPARE(t, expected);
    }
}

void IRImageTest::arrow_keys_follow_rotation_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    // Rows are named after the key pressed; the expected step is found by rotating the index into
    // steps by the rotation's offset.
    const int keys[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};
    const char* names[] = {"left", "up", "right", "down"};
    const int steps[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    const struct { int rotation; int offset; const char* name; } rotations[] = {
        {ROTATION_NONE, 0, "0"}, {ROTATION_90, 3, "90"}, {ROTATION_270, 1, "270"}, {ROTATION_180, 2, "180"}};
    for (const auto& r : rotations) {
        for (int k = 0; k < 4; ++k) {
            // Example: at 90 degrees the offset is 3, so Left (k = 0) moves by steps[3] = (0, 1)
            // and Up (k = 1) by steps[0] = (-1, 0).
            const int i = (k + r.offset) % 4;
            QTest::addRow("%s %s", r.name, names[k]) << r.rotation << keys[k] << steps[i][0] << steps[i][1];
        }
    }
}

void IRImageTest::arrow_keys_follow_rotation()
{
    QFETCH(int, rotation);
    QFETCH(int, key);
    QFETCH(int, dx);
    QFETCH(int, dy);
    IRImage source(nullptr);
    QVERIFY(source.open_file(sample("sample.jpg")));
    void* doc = source.get_ir_data();
    // Starting from no objects, so the new rectangle is the one that gets selected and moved.
    QVERIFY(source.delete_all_ana());
    void* ana = nullptr;
    QVERIFY(thermframe_add_ana(doc, "R:100,100;150,140;-", ana));
    std::string text;
    // Selection is made through the object's text form, which is read back from its handle.
    QVERIFY(thermframe_get_ana_str_from_handle(doc, ana, text));
    QVERIFY(thermframe_ana_set_select(doc, text));
    QVERIFY(thermframe_set_rotation_angle(doc, static_cast<RotationAngle>(rotation)));
    // One key press is expected to move the selected object by exactly one pixel in frame
    // coordinates.
    QVERIFY(source.move_ana_position(key));
    std::vector<tagVYPoint> nodes;
    QVERIFY(thermframe_ana_get_node(ana, nodes));
    QCOMPARE(int(nodes[0].x) - 100, dx);
    QCOMPARE(int(nodes[0].y) - 100, dy);
    // A key that is not an arrow is refused.
    QVERIFY(!source.move_ana_position(Qt::Key_Home));
}

void IRImageTest::rotation_steps()
{
    IRImage source(nullptr);
    QVERIFY(source.open_file(sample("sample.jpg")));
    void* doc = source.get_ir_data();
    RotationAngle angle = ROTATION_NONE;
    // Four clockwise quarter turns return to no rotation.
    const RotationAngle clockwise[] = {ROTATION_90, ROTATION_180, ROTATION_270, ROTATION_NONE};
    for (RotationAngle expected : clockwise) {
        QVERIFY(source.rorate_90_degrees(true));
        QVERIFY(thermframe_get_rotation_angle(doc, angle));
        QCOMPARE(int(angle), int(expected));
    }
    // A fifth turn gives 90 degrees, where the reported width becomes the frame's 512 height.
    QVERIFY(source.rorate_90_degrees(true));
    QCOMPARE(int(source.get_ir_width()), 512);
    QVERIFY(source.rorate_90_degrees(false));
    QVERIFY(thermframe_get_rotation_angle(doc, angle));
    // One counter-clockwise turn undoes it, and the width is 640 again.
    QCOMPARE(int(angle), int(ROTATION_NONE));
    QCOMPARE(int(source.get_ir_width()), 640);
}

void IRImageTest::user_data_parsing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("site");
    QTest::addColumn<bool>("empty");
    QTest::newRow("object") << QByteArray("{\"site\":\"a\"}") << "a" << false;
    // The length 20 is given explicitly, since a plain char pointer would stop at the NUL: 12
    // bytes of JSON, the NUL and 7 bytes after it. Parsing must stop at the NUL.
    QTest::newRow("cut at NUL") << QByteArray("{\"site\":\"b\"}\0garbage", 20) << "b" << false;
    // Valid JSON that is not an object, broken JSON and empty input all give an empty object.
    QTest::newRow("array") << QByteArray("[1,2]") << "" << true;
    QTest::newRow("broken") << QByteArray("{\"site\":") << "" << true;
    QTest::newRow("nothing") << QByteArray() << "" << true;
}

void IRImageTest::user_data_parsing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, site);
    QFETCH(bool, empty);
    const QJsonObject parsed = IRImage::parse_user_data(bytes);
    QCOMPARE(parsed.isEmpty(), empty);
    QCOMPARE(parsed.value("site").toString(), site);
}

void IRImageTest::weather_and_texts_survive_saving()
{
    IRImage source(nullptr);
    QVERIFY(source.open_file(sample("sample.jpg")));
    // The sample already carries user data, whose other keys must come through the save below.
    QCOMPARE(source.get_user_data().value("site").toString().isEmpty(), false);
    source.set_source_property(QJsonObject{{"strSettingWeather", 3}, {"strSettingVoltage", "110"},
                                           {"strSettingPicText", "north gate"}});
    QJsonObject properties;
    QVERIFY(source.add_source_property(properties));
    QCOMPARE(properties.value("strSettingWeather").toInt(), 3);
    // Weather 3 is stored in the user data under the text "Drizzle".
    QCOMPARE(source.get_user_data().value("VYWeather").toString(), QString("Drizzle"));
    // 0 and 9 both remove the weather text and read back as 0.
    for (int weather : {0, 9}) {
        source.set_source_property(QJsonObject{{"strSettingWeather", weather}});
        QCOMPARE(source.get_user_data().value("VYWeather").toString(), QString());
        properties = QJsonObject();
        source.add_source_property(properties);
        QCOMPARE(properties.value("strSettingWeather").toInt(), 0);
    }
    // Saved and reopened: the texts, the objects and the other keys stay.
    const QString path = m_dir.filePath("texts.jpg");
    QVERIFY(source.save_as_image_to_file(path));
    IRImage again(nullptr);
    QVERIFY(again.open_file(path));
    QCOMPARE(again.get_user_data_string("VYVoltage"), QString("110"));
    QCOMPARE(again.get_user_data_string("VYDescriptionText"), QString("north gate"));
    // The objects are written into the user data as well, one VYAnas entry for each object in the
    // frame.
    QCOMPARE(again.get_user_data().value("VYAnas").toArray().size(), int(count_all(again.get_ir_data())));
}

void IRImageTest::gps_text_data()
{
    QTest::addColumn<QString>("lng");
    QTest::addColumn<QString>("lng_dir");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lat_dir");
    QTest::addColumn<QString>("text");
    // Both degrees are written with three decimals, and the direction letters are kept exactly as
    // given.
    QTest::newRow("valid") << "120.5" << "E" << "30.25" << "N" << "lng(E):120.500 lat(N):30.250";
    QTest::newRow("lower case kept") << "1" << "w" << "2" << "n" << "lng(w):1.000 lat(n):2.000";
    // A latitude above 90, a direction letter other than the expected ones, or a degree that is
    // not a number all give no text at all.
    QTest::newRow("latitude 91") << "1" << "E" << "91.0" << "N" << "";
    QTest::newRow("direction X") << "1" << "E" << "2" << "X" << "";
    QTest::newRow("not a number") << "abc" << "E" << "2" << "N" << "";
}

void IRImageTest::gps_text()
{
    QFETCH(QString, lng);
    QFETCH(QString, lng_dir);
    QFETCH(QString, lat);
    QFETCH(QString, lat_dir);
    QFETCH(QString, text);
    const QJsonObject user{{"VYLongitudeDegree", lng}, {"VYLongitudeDirection", lng_dir},
                           {"VYLatitudeDegree", lat}, {"VYLatitudeDirection", lat_dir}};
    QCOMPARE(IRBase::get_gps_text(user), text);
}

void IRImageTest::copies_to_the_clipboard()
{
    // Spelled as the source spells it; the checks below require that copying never writes this
    // file.
    const QString file = source_settings::config_path() + "clipboad.png";
    QFile::remove(file);
    IRImage plain(nullptr);
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(m_dir.filePath("clip.png"), "PNG"));
    QVERIFY(plain.open_file(m_dir.filePath("clip.png")));
    QVERIFY(plain.copy_image_to_clipboard());
    // A plain picture goes to the clipboard at its own size.
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(60, 40));
    QVERIFY(!QFile::exists(file));

    // Drawn in memory, no file between: what a saved copy shows.
    IRImage source(nullptr);
    QVERIFY(source.open_file(sample("sample.jpg")));
    QVERIFY(source.copy_image_to_clipboard());
    QVERIFY(!QFile::exists(file));
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    // At least the frame's 640 width; the copy may be wider than the IR frame itself.
    QVERIFY(copied.width() >= 640);
    QVERIFY(source.save_as_image_to_file(m_dir.filePath("saved.png")));
    // What lands on the clipboard must match pixel for pixel what Save As writes as PNG.
    QCOMPARE(copied, QImage(m_dir.filePath("saved.png")).convertToFormat(QImage::Format_RGB32));
}

void IRImageTest::national_grid_view_keeps_its_imaging_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("low");  // a manual range set first; 0: none
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("stored");  // "VYAutoImaging"; -1: no key
    QTest::addColumn<int>("reopened_type");
    QTest::addColumn<bool>("national_grid");
    // The sample's automatic range lies within 16183..19945.
    QTest::newRow("manual range around the automatic one") << int(PALETTE_TYPE_MANUAL) << 16000 << 21000 << 0
                                                           << int(PALETTE_TYPE_MANUAL) << true;
    QTest::newRow("manual range below it") << int(PALETTE_TYPE_MANUAL) << 10600 << 14400 << 0
                                           << int(PALETTE_TYPE_MANUAL) << true;
    QTest::newRow("manual range above it") << int(PALETTE_TYPE_MANUAL) << 20000 << 25000 << 0
                                           << int(PALETTE_TYPE_MANUAL) << true;
    // Stored 1 for a single automatic pass, 0 for a manual range.
    QTest::newRow("automatic once") << int(PALETTE_TYPE_AUTO_ONCE) << 0 << 0 << 1 << int(PALETTE_TYPE_AUTO_ONCE)
                                    << true;
    // Stored as the range shown at the save.
    QTest::newRow("continuous automatic") << int(PALETTE_TYPE_AUTO_EVERY_FRAME) << 0 << 0
                                          << IRImage::kAutoImagingContinuous << int(PALETTE_TYPE_AUTO_EVERY_FRAME)
                                          << true;
    // An ordinary picture keeps its imaging the same way; continuous
    // automatic imaging is what it opens with anyway.
    QTest::newRow("plain manual range") << int(PALETTE_TYPE_MANUAL) << 16000 << 21000 << 0
                                        << int(PALETTE_TYPE_MANUAL) << false;
    QTest::newRow("plain automatic once") << int(PALETTE_TYPE_AUTO_ONCE) << 0 << 0 << 1
                                          << int(PALETTE_TYPE_AUTO_ONCE) << false;
    // For a plain picture continuous automatic imaging stores no key; toInt(-1) below then reads
    // -1.
    QTest::newRow("plain continuous automatic") << int(PALETTE_TYPE_AUTO_EVERY_FRAME) << 0 << 0 << -1
                                                << int(PALETTE_TYPE_AUTO_EVERY_FRAME) << false;
}

// A national-grid picture reopens with the palette and the imaging range it
// showed when it was saved, and keeps them over further saves.
void IRImageTest::national_grid_view_keeps_its_imaging()
{
    QFETCH(int, type);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, stored);
    QFETCH(int, reopened_type);
    QFETCH(bool, national_grid);
    const auto save = [national_grid](IRImage& image, const QString& path) {
        return national_grid ? image.save_as_sgcc_image_to_file(path) : image.save_as_image_to_file(path);
    };
    IRImage source(nullptr);
    QVERIFY(source.open_file(sample(national_grid ? "sample_sgcc.jpg" : "sample.jpg")));
    void* frame = source.get_ir_data();
    // Rainbow, so a reopened picture that falls back to any default palette shows up in the
    // palette check.
    QVERIFY(IRBase::set_frame_palette(frame, PAL_RAINBOW));
    if (low != 0) {
        // The range is set before the type, so a manual type keeps it and an automatic type may
        // replace it; shown_low and shown_high hold whatever is in use when saved.
        QVERIFY(thermframe_set_imaging_range(frame, uint16_t(low), uint16_t(high)));
    }
    QVERIFY(thermframe_set_palette_type(frame, static_cast<PaletteType>(type)));
    uint16_t shown_low = 0, shown_high = 0;
    QVERIFY(thermframe_get_imaging_range(frame, shown_low, shown_high));
    if (low != 0) {
        QCOMPARE(int(shown_low), low);
        QCOMPARE(int(shown_high), high);
    }
    QString target = m_dir.filePath(QString("view %1 %2.jpg").arg(type).arg(low));
    QVERIFY(save(source, target));
    IRImage written(nullptr);
    QVERIFY(written.open_file(target));
    QCOMPARE(written.get_user_data().value("VYAutoImaging").toInt(-1), stored);

    // Opened after another picture in the same handle, and saved again.
    IRImage reopened(nullptr);
    // Each round opens another picture into the same handle first, then the newest save; the next
    // round then opens the re-save, so state kept over several saves is checked too.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(reopened.open_file(sample("sample.jpg")));
        QVERIFY(reopened.open_file(target));
        void* again = reopened.get_ir_data();
        PaletteType type_again = PALETTE_TYPE_MANUAL;
        QVERIFY(thermframe_get_palette_type(again, type_again));
        QCOMPARE(int(type_again), reopened_type);
        PALETTE palette = PAL_IRON;
        QVERIFY(thermframe_get_palette(again, palette));
        QCOMPARE(int(palette), int(PAL_RAINBOW));
        uint16_t low_again = 0, high_again = 0;
        QVERIFY(thermframe_get_imaging_range(again, low_again, high_again));
        QCOMPARE(low_again, shown_low);
        QCOMPARE(high_again, shown_high);
        target = m_dir.filePath(QString("view %1 %2 round %3.jpg").arg(type).arg(low).arg(round));
        QVERIFY(save(reopened, target));
    }

    // Pictures written with 3 by earlier versions open with continuous
    // automatic imaging.
    const QString earlier = m_dir.filePath("earlier continuous.jpg");
    // Written outside IRImage with only the key, as a hand-edited or earlier-written picture would
    // carry it.
    QVERIFY(write_national_grid_view(earlier, QJsonObject{{"VYAutoImaging", IRImage::kAutoImagingContinuous}}));
    QVERIFY(reopened.open_file(earlier));
    PaletteType type_again = PALETTE_TYPE_MANUAL;
    QVERIFY(thermframe_get_palette_type(reopened.get_ir_data(), type_again));
    QCOMPARE(int(type_again), int(PALETTE_TYPE_AUTO_EVERY_FRAME));
}

// Stored ranges that are reversed or out of the AD scale are refused, and
// leave the picture, and the next picture of the same handle, coloured.
void IRImageTest::national_grid_view_refuses_a_broken_range()
{
    struct Case {
        const char* name;
        QJsonObject view;
        // Only the reversed and the equal pairs are expected to log a refusal; the others are
        // handled without a message.
        bool logged;  // the pair is refused by the picture source itself
    };
    const Case cases[] = {
        {"reversed", QJsonObject{{"VYAutoImaging", 0}, {"VYImagingLow", 21000}, {"VYImagingHigh", 16000}}, true},
        {"equal", QJsonObject{{"VYAutoImaging", 0}, {"VYImagingLow", 17000}, {"VYImagingHigh", 17000}}, true},
        {"high below the low in use", QJsonObject{{"VYAutoImaging", 0}, {"VYImagingHigh", 900}}, false},
        {"low above the high in use", QJsonObject{{"VYAutoImaging", 0}, {"VYImagingLow", 30000}}, false},
        {"high out of scale",
         QJsonObject{{"VYAutoImaging", 0}, {"VYImagingLow", 16000}, {"VYImagingHigh", 70000}}, false},
    };
    for (const Case& c : cases) {
        const QString edited = m_dir.filePath(QString("edited %1.jpg").arg(c.name));
        QVERIFY2(write_national_grid_view(edited, c.view), c.name);
        IRImage source(nullptr);
        // Registered before the open, since the message is logged while opening.
        if (c.logged) m_guard.expect(QRegularExpression("stored imaging range .* refused"));
        QVERIFY2(source.open_file(edited), c.name);
        void* frame = source.get_ir_data();
        uint16_t low = 0, high = 0;
        // Whatever was stored, the picture ends up with a usable range whose low lies below its
        // high.
        QVERIFY2(thermframe_get_imaging_range(frame, low, high) && low < high, c.name);
        const QString target = m_dir.filePath(QString("broken %1.jpg").arg(c.name));
        QVERIFY2(source.save_as_sgcc_image_to_file(target), c.name);
        QVERIFY2(source.open_file(target), c.name);
        // The next picture in the same handle still opens as an IR picture.
        QVERIFY2(source.open_file(sample("sample.jpg")) && !source.is_normal_image(), c.name);
    }
}

void IRImageTest::saved_pictures_reopen_with_their_imaging_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    // 2 files x 4 kinds of save x 2 imaging types = 16 rows.
    for (const char* file : {"sample.jpg", "sample_sgcc.jpg"}) {
        for (const char* kind : {"national grid", "own save", "save as jpg", "save as png"}) {
            for (int type : {int(PALETTE_TYPE_AUTO_EVERY_FRAME), int(PALETTE_TYPE_MANUAL)}) {
                const QString name = QString("%1, %2, %3").arg(file, kind, type == PALETTE_TYPE_MANUAL ? "manual" : "auto");
                QTest::newRow(name.toUtf8().constData()) << QString(file) << QString(kind) << type;
            }
        }
    }
}

// Every save the window makes reopens with the imaging it was made under:
// the same mode, the same range and so the same colours.
void IRImageTest::saved_pictures_reopen_with_their_imaging()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(int, type);
    const QString stem = m_dir.filePath(QString("imaging %1 %2 %3").arg(file, kind).arg(type));
    // A copy of the sample, so an "own save" writes over this copy and never over the generated
    // sample.
    const QString own = stem + " " + file;
    QVERIFY(QFile::copy(sample(file), own));
    IRImage source(nullptr);
    QVERIFY(source.open_file(own));
    void* frame = source.get_ir_data();
    if (type == PALETTE_TYPE_MANUAL) {
        // Around the automatic range, which lies within 16183..19945.
        QVERIFY(thermframe_set_imaging_range(frame, 16000, 21000));
    }
    QVERIFY(thermframe_set_palette_type(frame, static_cast<PaletteType>(type)));
    uint16_t low = 0, high = 0;
    QVERIFY(thermframe_get_imaging_range(frame, low, high));
    // Taken before any save, as the reference the reopened picture's colours are compared against.
    const double grey = painted_grey(source);

    QString target = own;
    void* prepared = nullptr;
    if (kind == "national grid") {
        target = stem + " grid.jpg";
        // Each path only prepares the write; the actual writing is one call below, shared by all
        // kinds.
        prepared = source.prepare_as_sgcc_image_to_file(target);
    } else if (kind == "own save") {
        prepared = source.prepare_image_to_file();
    } else {
        target = stem + (kind.endsWith("png") ? " as.png" : " as.jpg");
        prepared = source.prepare_as_image_to_file(target);
    }
    QVERIFY(prepared != nullptr);
    const bool written = markpen_write_prepared_w(prepared, target.toStdWString());
    // The source is told how its own save ended before the check, so its state is settled even
    // when the write failed.
    if (kind == "own save") source.own_save_ended(written);
    QVERIFY(written);

    IRImage reopened(nullptr);
    QVERIFY(reopened.open_file(target));
    // National grid only when saved as one, or when saving in place a picture that was one
    // already.
    QCOMPARE(reopened.is_sgcc_image(), kind == "national grid" || (kind == "own save" && file == "sample_sgcc.jpg"));
    void* again = reopened.get_ir_data();
    PaletteType type_again = PALETTE_TYPE_MANUAL;
    QVERIFY(thermframe_get_palette_type(again, type_again));
    QCOMPARE(int(type_again), type);
    uint16_t low_again = 0, high_again = 0;
    QVERIFY(thermframe_get_imaging_range(again, low_again, high_again));
    QCOMPARE(low_again, low);
    QCOMPARE(high_again, high);
    const double grey_again = painted_grey(reopened);
    // A tolerance of 2 grey levels out of 255 allows for re-encoding, while a changed range or
    // mode would move the mean further.
    QVERIFY2(std::fabs(grey_again - grey) < 2.0,
             qPrintable(QString("mean grey %1 at the save, %2 reopened").arg(grey).arg(grey_again)));
}

// Next and previous open each picture into the source's one picfold handle:
// a picture opened after any other shows and saves what it does when opened
// alone, over a set that spans both calibration environments, every lens
// and range and near parameters; each keeps its model and so takes a new
// emissivity.
void IRImageTest::a_picture_opens_as_alone_after_any_other()
{
    const std::vector<samples::ModelShot> shots = samples::model_shots(false);
    // The calibration data is read from "ad_temp" under the current working directory.
    const std::string calibration = QDir::current().absoluteFilePath("ad_temp").toStdString();
    const QString folder = m_dir.filePath("model-set");
    QVERIFY(QDir().mkpath(folder));
    // One save path serves every call to shown(), which removes the file before each save.
    const QString save_path = QDir(folder).filePath("saved.png");
    QStringList paths;
    std::vector<Shown> alone;
    for (const samples::ModelShot& shot : shots) {
        const std::string path = samples::write_model_picture(calibration, shot, folder.toStdString());
        QVERIFY2(!path.empty(), shot.name.c_str());
        paths << QString::fromStdString(path);
        IRImage source(nullptr);
        QVERIFY(source.open_file(paths.back()));
        // Each picture is first measured alone, in a fresh source, as the reference.
        alone.push_back(shown(source, save_path));
        QVERIFY2(alone.back().emissivity_taken && !alone.back().saved.isEmpty(), shot.name.c_str());
    }
    const std::vector<int> order = samples::every_ordered_pair(int(shots.size()));
    // Every ordered pair, self-pairs included, takes n * n transitions, plus the first open that
    // follows nothing: with 3 shots, 10 opens.
    QCOMPARE(order.size(), shots.size() * shots.size() + 1);
    // A single source for the whole sequence, so each open follows the one before it in the same
    // handle.
    IRImage source(nullptr);
    for (size_t k = 0; k < order.size(); ++k) {
        const int b = order[k];
        const QByteArray pair = QString("%1 then %2")
                                    .arg(k == 0 ? QString("nothing") : QString::fromStdString(shots[order[k - 1]].name),
                                         QString::fromStdString(shots[b].name))
                                    .toUtf8();
        // The name of the previous picture, or "nothing" for the first open, is carried in every
        // failure message.
        QVERIFY2(source.open_file(paths[b]), pair.constData());
        const Shown got = shown(source, save_path);
        // Compared exactly: parameters, temperatures, saved bytes and the re-measured temperatures
        // must match the picture opened alone.
        QVERIFY2(got.params == alone[b].params, pair.constData());
        QVERIFY2(got.temps == alone[b].temps, pair.constData());
        QVERIFY2(got.saved == alone[b].saved, pair.constData());
        QVERIFY2(got.emissivity_taken, pair.constData());
        QVERIFY2(got.remeasured == alone[b].remeasured, pair.constData());
    }
}

// A picture saved in each format reopens with the lens, measuring range and
// object names it had (a national-grid picture too, which shows no range).
void IRImageTest::saved_pictures_keep_lens_range_and_names()
{
    IRImage source(nullptr);
    QVERIFY(source.open_file(sample("sample.jpg")));
    const QJsonObject before = source.get_ir_property();
    QVERIFY(!before.value("strSettingLenType").toString().isEmpty());
    QVERIFY(before.value("strSettingTempRange").toString().contains(" - "));
    const QStringList names = aliases_of(source.get_ir_data());
    QVERIFY(!names.isEmpty());
    // Lens type, range and their indices plus the lens serial number must all come through each
    // save.
    const char* const keys[] = {"strSettingLenType", "strSettingLenTypeIndex", "strSettingTempRange",
                                "strSettingTempRangeIndex", "strSettingLenSN"};
    const struct {
        const char* name;
        bool sgcc;
    } saves[] = {{"kept.jpg", false}, {"kept.png", false}, {"kept-sgcc.jpg", true}};
    for (const auto& save : saves) {
        const QString path = m_dir.filePath(save.name);
        QVERIFY(save.sgcc ? source.save_as_sgcc_image_to_file(path) : source.save_as_image_to_file(path));
        IRImage again(nullptr);
        QVERIFY2(again.open_file(path), save.name);
        QCOMPARE(again.is_sgcc_image(), save.sgcc);
        const QJsonObject after = again.get_ir_property();
        for (const char* key : keys) {
            // A national-grid picture keeps its range in its lens record
            // but shows none.
            const bool hidden = save.sgcc && QLatin1String(key) == QLatin1String("strSettingTempRange");
            QVERIFY2(hidden ? !after.contains(key) : after.value(key) == before.value(key),
                     qPrintable(QString("%1 %2: %3").arg(save.name, key, after.value(key).toVariant().toString())));
        }
        tagLenInfo kept;
        // Zeroed, so fields the getter does not fill cannot hold garbage.
        std::memset(&kept, 0, sizeof(kept));
        QVERIFY(thermframe_get_cur_len_range_info(again.get_ir_data(), &kept));
        // The first range of the lens record, formatted "min - max", must equal the range text
        // shown before the save, which for a national-grid picture is not shown as a property.
        QCOMPARE(QString("%1 - %2").arg(kept.ranges[0].min_temp).arg(kept.ranges[0].max_temp),
                 before.value("strSettingTempRange").toString());
        // Names are compared in order, so objects must also keep their order.
        QCOMPARE(aliases_of(again.get_ir_data()), names);
    }
}

void IRImageTest::exports_keep_the_saved_state_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("picture") << "sample.jpg";
    QTest::newRow("national grid") << "sample_sgcc.jpg";
}

// A copy written elsewhere leaves the picture shown as saved as it was.
void IRImageTest::exports_keep_the_saved_state()
{
    QFETCH(QString, file);
    IRImage source(nullptr);
    QVERIFY(source.open_file(sample(file)));
    QVERIFY(!source.has_unsaved_changes());
    // Frees the prepared write without ever writing it, and reports only whether preparing
    // succeeded.
    const auto made = [](void* prepared) {
        const bool ok = prepared != nullptr;
        markpen_free_prepared(prepared);
        return ok;
    };
    const struct {
        const char* name;
        std::function<bool(const QString&)> write;
    } exports[] = {
        {"grid.jpg", [&](const QString& path) { return source.save_as_sgcc_image_to_file(path); }},
        {"copy.jpg", [&](const QString& path) { return source.save_as_image_to_file(path); }},
        {"copy.png", [&](const QString& path) { return source.save_as_image_to_file(path); }},
        {"prepared-grid.jpg", [&](const QString& path) { return made(source.prepare_as_sgcc_image_to_file(path)); }},
        {"prepared.png", [&](const QString& path) { return made(source.prepare_as_image_to_file(path)); }},
    };
    // After each export the picture still counts as unchanged, so an export is not mistaken for
    // saving the picture itself.
    for (const auto& e : exports) {
        QVERIFY2(e.write(m_dir.filePath(file + "-" + e.name)), e.name);
        QVERIFY2(!source.has_unsaved_changes(), e.name);
    }
}

void IRImageTest::readings_marked_beyond_the_range_in_either_unit_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("emissivity");
    QTest::addColumn<QString>("beyond");
    // The sample's range is -20 - 150 Celsius; in Fahrenheit readings are
    // clamped at -4 and 302.
    QTest::newRow("celsius inside") << int(TEMP_UNIT_CELSIUS) << "0.95" << "";
    // An emissivity of 0.01 drives the hottest reading past the top of the range, where it is
    // clamped.
    QTest::newRow("celsius clamped") << int(TEMP_UNIT_CELSIUS) << "0.01" << "> 150.0";
    QTest::newRow("fahrenheit inside") << int(TEMP_UNIT_FAHRENHEIT) << "0.95" << "";
    QTest::newRow("fahrenheit clamped") << int(TEMP_UNIT_FAHRENHEIT) << "0.01" << "> 302.0";
}

// The hottest reading reads the same in the window's texts, a report's and
// an object's label: marked beyond the measuring range only where clamped
// at it, whichever the unit.
void IRImageTest::readings_marked_beyond_the_range_in_either_unit()
{
    QFETCH(int, unit);
    QFETCH(QString, emissivity);
    QFETCH(QString, beyond);
    IRImage source(nullptr);
    QVERIFY(source.open_file(sample("sample.jpg")));
    // Unit and emissivity are set together, so the reading is recomputed in the chosen unit.
    QVERIFY(source.set_ir_property(QJsonObject{{"strSettingKeyTempUnit", unit}, {"strSettingEmiss", emissivity}}));
    void* frame = source.get_ir_data();
    uint16_t x = 0, y = 0, ad = 0;
    float hottest = 0.0f;
    QVERIFY(thermframe_get_max_temp(frame, x, y, ad, hottest));
    // Inside the range the text is the reading with one decimal; when clamped it is the marked
    // limit instead.
    const QString expected = beyond.isEmpty() ? QString::asprintf("%.1f", hottest) : beyond;
    QCOMPARE(source.reading_text(hottest), expected);
    IrImagePicture picture(&source);
    // The report's text carries one extra character at its end, which is dropped before comparing.
    QCOMPARE(report_values::fixed_temperature_text(hottest, picture).chopped(1), expected);
    const std::string point = "P:" + std::to_string(x) + "," + std::to_string(y) + ";-";
    void* ana = nullptr;
    std::string label;
    // A point object placed on the hottest pixel, whose label must agree with the texts above.
    QVERIFY(thermframe_add_ana(frame, point, ana) && thermframe_ana_get_temp_text(frame, point, label));
    // An unclamped label holds the rounded reading and no "> "; a clamped one holds the marked
    // limit, and with it the "> ".
    QVERIFY2(QString::fromStdString(label).contains(beyond.isEmpty() ? QString::number(std::lround(hottest)) : beyond) &&
                 (beyond.isEmpty() != QString::fromStdString(label).contains("> ")),
             label.c_str());
    // The pixel-count trend's range dialog, for a source the trends know.
    constexpr int kTrendId = 9001;
    QVERIFY(ManagerChartTrend::instance()->register_ir_source(kTrendId, &source));
    const QJsonObject range = ManagerChartTrend::instance()->get_ana_temp_range(kTrendId, analysis_ids().id_of(ana));
    QVERIFY(ManagerChartTrend::instance()->unregister_ir_source(kTrendId));
    // A single point has one reading, so both ends of its range are the same text.
    QCOMPARE(range.value("str_range").toString(), expected + " - " + expected);
}

// Builds the application object Qt needs before the tests paint and use the clipboard, then runs
// every private slot in declaration order.
QTEST_MAIN(IRImageTest)
#include "ir_image_test.moc"

