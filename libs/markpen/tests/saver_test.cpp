/*
 * Checks how the renderer writes pictures to disk, using a Saving fixture that sets a frame size
 * on RendererFixture and gives each test its own temporary folder. Each test calls save_picture,
 * save_grid_picture or save_grid_window. It then inspects the folder, the saved bytes, and the
 * fake frame's appended list, which records each appended path with a prefix such as temp:,
 * temp_w:, sgcc: or sgcc_w:. Together the tests require that a save writes a temporary file beside
 * the target and renames it over the target. They also require that failures leave the target and
 * folder as they were, and that links, permissions and read-only files are respected.
 */
#include "basekit.h"
#include "renderer_fixture.h"
#include "unprivileged.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace markpen::detail;
using namespace markpen::test;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to empty content.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE may only return from a void function; a failed open ends this
// helper, not the calling test.
void write_all(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every entry of the folder, hidden ones too: no temporary file may stay.
QStringList entries(const QTemporaryDir& dir)
{
    // QDir sorts by name by default, and the expected lists in the tests follow that order;
    // NoDotAndDotDot keeps . and .. out, so an untouched folder gives an empty list.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

SavePath narrow(const QString& path)
{
    // The second member is false for a narrow path; the tests that pass true expect the appends to
    // take the wide routes, temp_w: and sgcc_w:.
    return {path, false};
}

// Each test gets its own QTemporaryDir, so folder listings start empty; the frame is 64 by 48
// unless a test asks for another size.
struct Saving : RendererFixture {
    QTemporaryDir dir;
    Saving(uint16_t w = 64, uint16_t h = 48) { set_frame(w, h); }
};

TEST(saver, jpeg_is_written_beside_and_appended_before_it_replaces)
{
    Saving s;
    // Turning by 90 swaps the sides, so the 64 by 48 frame must come back as a 48 by 64 picture.
    ASSERT_TRUE(s.renderer->set_rotation(ROTATION_90));
    const QString path = s.dir.filePath("picture.jpg");
    // A file already at the target checks that the save replaces it rather than failing or
    // appending to the old bytes.
    write_all(path, "OLD");
    ASSERT_TRUE(s.renderer->save_picture(narrow(path), "caption", true, true, PictureFormat::jpeg));
    const QByteArray bytes = read_all(path);
    // The old content is gone and the file ends with the appended block, so the append went to the
    // new data before it reached the path.
    EXPECT_TRUE(bytes.endsWith("RADIOMETRIC-BLOCK"));
    QImage saved;
    ASSERT_TRUE(saved.loadFromData(bytes, "JPG"));
    EXPECT_EQ(saved.size(), QSize(48, 64));
    // The data went to a temporary file in the same folder, then renamed.
    ASSERT_EQ(s.frame->appended.size(), 1u);
    const QString appended = QString::fromStdString(s.frame->appended[0]);
    // The temporary name is the target name with a leading dot and a further suffix, in the
    // target's own folder, so the final rename never crosses file systems.
    EXPECT_TRUE(appended.startsWith("temp:" + s.dir.path() + "/.picture.jpg.")) << appended.toStdString();
    // After the rename only the picture remains; no temporary file is left.
    EXPECT_EQ(entries(s.dir), QStringList{"picture.jpg"});
}

// The partial file of a save killed long ago goes at the next save of the
// same picture; a recent one may belong to a save still running, and the
// copies a person keeps beside the picture are theirs, however old.
TEST(saver, stale_partial_files_of_the_same_picture_go)
{
    Saving s;
    const QString path = s.dir.filePath("picture.jpg");
    // Every name here is back-dated by a day below, yet only the tagged partial file of
    // picture.jpg is expected to go: the tagged one belongs to other.jpg, and the untagged dotted
    // copy and the backups do not carry the tag.
    const QStringList old = {".picture.jpg" VY_TEMP_TAG "Ab12Cd", ".other.jpg" VY_TEMP_TAG "Ab12Cd",
                             ".picture.jpg.backup", "picture.jpg.before", "picture.jpg.orig01", ".picture.jpg.Ab12Cd"};
    // The tagged Ef34Gh file keeps its fresh time, so it stands for a save that may still be
    // running and must survive.
    for (const QString& name : old + QStringList{".picture.jpg" VY_TEMP_TAG "Ef34Gh"}) {
        QFile file(s.dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (old.contains(name)) {
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
    }
    ASSERT_TRUE(s.renderer->save_picture(narrow(path), "", false, false, PictureFormat::jpeg));
    // Eight files are present after the save; of the nine names in play, only the back-dated
    // tagged partial file of picture.jpg is missing.
    EXPECT_EQ(entries(s.dir),
              (QStringList{".other.jpg" VY_TEMP_TAG "Ab12Cd", ".picture.jpg.Ab12Cd", ".picture.jpg.backup",
                           ".picture.jpg" VY_TEMP_TAG "Ef34Gh", "picture.jpg", "picture.jpg.before", "picture.jpg.orig01"}));
}

// A name of 240 bytes (80 CJK signs) saves: the temporary file beside it
// has a cut name, short enough for the one its data is appended through.
TEST(saver, long_names_save)
{
    Saving s;
    QString name;
    // 0x6E29 needs three bytes in UTF-8, so 80 of them make the 240 bytes asserted next.
    for (int i = 0; i < 80; ++i) {
        name += QChar(0x6E29);
    }
    ASSERT_EQ(name.toUtf8().size(), 240);
    // With .jpg the name is 244 bytes, still within the 255 checked below, so the temporary name
    // built from it has to be cut to fit.
    const QString path = s.dir.filePath(name + ".jpg");
    ASSERT_TRUE(s.renderer->save_picture(narrow(path), "", true, true, PictureFormat::jpeg));
    EXPECT_TRUE(read_all(path).endsWith("RADIOMETRIC-BLOCK"));
    EXPECT_EQ(entries(s.dir), QStringList{name + ".jpg"});
    ASSERT_EQ(s.frame->appended.size(), 1u);
    const QString appended = QString::fromStdString(s.frame->appended[0]);
    // encodeName gives the bytes the file system sees, so the length is counted in bytes, not
    // QChars.
    const QByteArray temporary = QFile::encodeName(QFileInfo(appended).fileName());
    // The temporary name must leave at least 8 bytes spare under 255.
    EXPECT_LE(temporary.size() + 8, 255) << temporary.constData();
}

TEST(saver, failed_append_leaves_the_original_intact)
{
    Saving s;
    const QString path = s.dir.filePath("radiometric.jpg");
    write_all(path, "ORIGINAL RADIOMETRIC PICTURE");
    // The fake frame now reports every append as failed, so each saver that appends must fail too.
    s.frame->append_ok = false;
    EXPECT_FALSE(s.renderer->save_picture(narrow(path), "", true, true, PictureFormat::jpeg));
    EXPECT_EQ(read_all(path), QByteArray("ORIGINAL RADIOMETRIC PICTURE"));
    // The temporary file written before the failed append is removed as well.
    EXPECT_EQ(entries(s.dir), QStringList{"radiometric.jpg"});
    // The grid savers, which also append, fail the same way and leave the file and folder alone.
    EXPECT_FALSE(s.renderer->save_grid_picture(narrow(path), "20240101000000", ""));
    EXPECT_FALSE(s.renderer->save_grid_window(narrow(path)));
    EXPECT_EQ(read_all(path), QByteArray("ORIGINAL RADIOMETRIC PICTURE"));
    EXPECT_EQ(entries(s.dir), QStringList{"radiometric.jpg"});
}

TEST(saver, bare_png_holds_the_turned_frame)
{
    // A 6 by 4 frame keeps the pixel-by-pixel check small.
    Saving s(6, 4);
    ASSERT_TRUE(s.renderer->set_rotation(ROTATION_180));
    // The rectangle covers the frame's edges, yet with both flags false the saved PNG must show
    // only frame pixels; any drawn outline would break the loop below.
    s.frame->anas.push_back([] {
        FakeAna a;
        a.type = ANA_RECT;
        a.text = "R:0,0;5,3;-";
        return a;
    }());
    const QString path = s.dir.filePath("bare.png");
    ASSERT_TRUE(s.renderer->save_picture(narrow(path), "", false, false, PictureFormat::png));
    // With both flags false nothing is appended, so the PNG holds only what the encoder wrote.
    EXPECT_TRUE(s.frame->appended.empty());
    QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(6, 4));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Turning by 180 maps (x, y) to (5 - x, 3 - y); for example, the frame pixel at (0, 0)
            // is saved at (5, 3).
            EXPECT_EQ(pixel(saved, 5 - x, 3 - y), RendererFixture::pixel_of(x, y));
        }
    }
}

TEST(saver, drawn_png_shows_outlines_and_the_bar)
{
    Saving s(640, 480);
    FakeAna a;
    a.type = ANA_LINE;
    a.text = "L:10,400;300,400;-";
    a.colour = 0x00ff00ff;
    s.frame->anas = {a};
    const QString path = s.dir.filePath("drawn.png");
    ASSERT_TRUE(s.renderer->save_picture(narrow(path), "", true, true, PictureFormat::png));
    EXPECT_EQ(s.frame->appended.size(), 1u);
    QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(640, 480));
    // A point midway along the horizontal line from x 10 to 300 at y 400 must carry the analysis
    // colour exactly.
    EXPECT_EQ(pixel(saved, 100, 400), 0x00ff00ffu);
    // The strip pixel is masked to its low 24 bits, dropping the alpha byte of the QRgb, so it
    // compares like the saved pixel.
    EXPECT_EQ(pixel(saved, 627, 36), palette_strip(PAL_IRON).pixel(13, 0) & 0xffffff);
}

TEST(saver, grid_savers_sizes_and_blocks)
{
    Saving s(64, 48);
    // The window size differs from the frame, so the two grid savers can be told apart by the size
    // they save.
    ASSERT_TRUE(s.renderer->set_window_size(200, 150));
    ASSERT_TRUE(s.renderer->refresh(true));
    const QString grid = s.dir.filePath("grid.jpg");
    const QString window = s.dir.filePath("window.jpg");
    ASSERT_TRUE(s.renderer->save_grid_picture(narrow(grid), "20240506070809", "c"));
    ASSERT_TRUE(s.renderer->save_grid_window({window, true}));
    // The grid picture keeps the frame size, and the window picture keeps the window size.
    EXPECT_EQ(QImage(grid).size(), QSize(64, 48));
    EXPECT_EQ(QImage(window).size(), QSize(200, 150));
    ASSERT_EQ(s.frame->appended.size(), 2u);
    // rfind at position 0 can only match at the start, so these are prefix checks; the wide window
    // path shows up as sgcc_w:.
    EXPECT_EQ(s.frame->appended[0].rfind("sgcc:", 0), 0u);
    EXPECT_EQ(s.frame->appended[1].rfind("sgcc_w:", 0), 0u);
}

TEST(saver, refusals_create_no_file)
{
    // A RendererFixture without set_frame: every saver refuses, and no file appears.
    RendererFixture fresh;
    QTemporaryDir dir;
    const QString path = dir.filePath("never.jpg");
    EXPECT_FALSE(fresh.renderer->save_picture(narrow(path), "", true, false, PictureFormat::jpeg));
    EXPECT_FALSE(fresh.renderer->save_grid_picture(narrow(path), "", ""));
    EXPECT_FALSE(fresh.renderer->save_grid_window(narrow(path)));
    EXPECT_TRUE(entries(dir).isEmpty());

    // A renderer built with no frame refuses even after it is given an image size.
    PaintRenderer frameless(nullptr);
    ASSERT_TRUE(frameless.set_image_size(8, 8));
    EXPECT_FALSE(frameless.save_picture(narrow(path), "", false, false, PictureFormat::jpeg));
    EXPECT_TRUE(entries(dir).isEmpty());

    Saving s;
    // A missing folder and an empty path are refused as well.
    EXPECT_FALSE(s.renderer->save_picture(narrow(s.dir.filePath("missing/x.jpg")), "", false, false,
                                          PictureFormat::jpeg));
    EXPECT_FALSE(s.renderer->save_picture(narrow(""), "", false, false, PictureFormat::jpeg));
    // A folder in the way: nothing replaced, nothing left behind.
    ASSERT_TRUE(QDir(s.dir.path()).mkdir("taken.jpg"));
    EXPECT_FALSE(s.renderer->save_picture(narrow(s.dir.filePath("taken.jpg")), "", false, false,
                                          PictureFormat::jpeg));
    // entries lists files only, so the directory itself is absent; the empty list shows that no
    // temporary file stayed.
    EXPECT_TRUE(entries(s.dir).isEmpty());
}

TEST(saver, a_link_keeps_pointing_at_the_saved_picture)
{
    Saving s;
    const QString real = s.dir.filePath("real.jpg");
    const QString link = s.dir.filePath("link.jpg");
    write_all(real, "OLD");
    // link.jpg is a symbolic link to real.jpg; a plain rename over link.jpg would replace the link
    // with a regular file.
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(s.renderer->save_picture(narrow(link), "", false, true, PictureFormat::jpeg));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The new data reached the link's target.
    EXPECT_TRUE(read_all(real).endsWith("RADIOMETRIC-BLOCK"));
    QStringList expected{"link.jpg", "real.jpg"};
    EXPECT_EQ(entries(s.dir), expected);
}

TEST(saver, wide_paths_and_permissions)
{
    Saving s;
    const QString path = s.dir.filePath(QString::fromUtf8("图像 1.jpg"));
    write_all(path, "X");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup));
    // The true flag marks the path as wide, so the append goes through the temp_w: route.
    ASSERT_TRUE(s.renderer->save_picture({path, true}, "", false, true, PictureFormat::jpeg));
    ASSERT_EQ(s.frame->appended.size(), 1u);
    EXPECT_EQ(s.frame->appended[0].rfind("temp_w:", 0), 0u);
    EXPECT_TRUE(read_all(path).endsWith("RADIOMETRIC-BLOCK"));
    // The mask 0x7777 keeps Qt's read, write and execute flags for owner, user, group and other.
    // The User flags report the running user's access, here the owner's, so they join the owner
    // flags. The saved file must carry the old file's mode, not a default one.
    EXPECT_EQ(QFile::permissions(path) & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser | QFileDevice::ReadGroup);
}

// A read-only picture is the user's to keep: every saver refuses it, named
// or through a link, and leaves it as it was. Run as a user who is not root
// (root writes anything) in a folder that user may write.
TEST(saver, read_only_pictures_are_refused)
{
    Saving s;
    // A window size and a refresh give the window saver something to save.
    ASSERT_TRUE(s.renderer->set_window_size(200, 150));
    ASSERT_TRUE(s.renderer->refresh(true));
    const QString path = s.dir.filePath("kept.jpg");
    const QString link = s.dir.filePath("link.jpg");
    write_all(path, "KEPT");
    ASSERT_TRUE(QFile::link(path, link));
    // The folder is opened to everyone, so the unprivileged user could create and rename files
    // there; only the picture's own mode stands in the way.
    ASSERT_EQ(::chmod(QFile::encodeName(s.dir.path()).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    struct stat before {};
    // Inode and mode are kept so the test can prove afterwards that no rename replaced the file.
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    // Both picture formats and both grid savers are covered, with narrow and wide paths.
    const std::function<bool(const QString&)> savers[] = {
        [&](const QString& p) { return s.renderer->save_picture(narrow(p), "", false, true, PictureFormat::jpeg); },
        [&](const QString& p) { return s.renderer->save_picture(narrow(p), "", true, false, PictureFormat::png); },
        [&](const QString& p) { return s.renderer->save_grid_picture(narrow(p), "20240506070809", "c"); },
        [&](const QString& p) { return s.renderer->save_grid_window({p, true}); },
    };
    for (const auto& save : savers) {
        for (const QString& target : {path, link}) {
            // Each saver is tried on the name and on the link, run as a user who is not root; 0
            // here means the save was refused.
            EXPECT_EQ(vytest::as_unprivileged([&] { return save(target); }), 0) << target.toStdString();
        }
    }
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    // The same inode shows that no new file was renamed into place, even though the folder would
    // have allowed it.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(read_all(path), "KEPT");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The same user saves a new picture there.
    for (const auto& save : savers) {
        // Each saver writes new.jpg in turn, later ones replacing it, so the refusals above come
        // from the file's mode, not from the folder or the user.
        EXPECT_EQ(vytest::as_unprivileged([&] { return save(s.dir.filePath("new.jpg")); }), 1);
    }
    EXPECT_EQ(entries(s.dir), (QStringList{"kept.jpg", "link.jpg", "new.jpg"}));
}

}  // namespace
