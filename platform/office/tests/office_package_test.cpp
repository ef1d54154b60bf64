// Packages: what a saved document holds, hostile packages, and saving safely.
#include "office.h"
#include "basekit.h"
#include "office_test_support.h"

#include <quazip/quazipnewinfo.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace office_test;

namespace {

// Each entry is stored under its name exactly as given, so names such as "../word/document.xml" or
// "/word/document.xml" reach the package unchanged, and entries keep list order. The ASSERT macros
// in this void helper return from the helper only, so a failed open leaves the test running with a
// partial or missing zip.
void write_zip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& e : entries) {
        QuaZipFile file(&zip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(e.first)));
        file.write(e.second);
        file.close();
    }
    zip.close();
}

// Holds only Default extension mappings and no Override for the main part, so a package built from
// it has to be accepted without an explicit main-part content type.
const QByteArray kTypes =
    "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
const QByteArray kRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";
// A single bookmark named "A" with id 0 and no sectPr, used both as the part inside hostile
// packages and as the one valid package at the end of the refusal test.
const QByteArray kDocument =
    "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:body><w:p><w:bookmarkStart w:id=\"0\" w:name=\"A\"/><w:bookmarkEnd w:id=\"0\"/></w:p></w:body></w:document>";

TEST(OfficePackage, blank_document_is_a_complete_package)
{
    QTemporaryDir dir;
    void* doc = nullptr;
    // office_doc_init fills the handle with a new empty document, which is saved without any
    // content added.
    ASSERT_TRUE(office_doc_init(doc));
    const QString path = dir.filePath(QStringLiteral("blank.docx"));
    ASSERT_TRUE(office_doc_save_w(doc, wide(path)));
    ASSERT_TRUE(office_doc_uninit(doc));
    // A successful uninit clears the handle through its reference, and a second uninit on the now
    // null handle reports failure instead of freeing twice.
    EXPECT_EQ(doc, nullptr);
    EXPECT_FALSE(office_doc_uninit(doc));

    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    ASSERT_TRUE(zip.goToFirstFile());
    // Only the first zip entry is checked: the writer has to put the content types part before
    // every other part.
    EXPECT_EQ(zip.getCurrentFileName(), QStringLiteral("[Content_Types].xml"));
    zip.close();

    const auto parts = read_parts(path);
    // Every part of the saved package, whatever its name, has to parse as namespace-aware XML.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        QDomDocument dom;
        EXPECT_TRUE(dom.setContent(it.value(), true)) << it.key().toStdString();
    }
    const QDomDocument types = dom_of(parts.value(QStringLiteral("[Content_Types].xml")));
    bool main_typed = false;
    // If several Overrides name the main part, the last one decides main_typed; with none, it
    // stays false and the expectation fails.
    for (const QDomElement& o : elements(types, types.documentElement().namespaceURI(), QStringLiteral("Override"))) {
        if (o.attribute(QStringLiteral("PartName")) == QLatin1String("/word/document.xml")) {
            main_typed = o.attribute(QStringLiteral("ContentType")).endsWith(QLatin1String("document.main+xml"));
        }
    }
    EXPECT_TRUE(main_typed);
    EXPECT_TRUE(parts.value(QStringLiteral("_rels/.rels")).contains("Target=\"word/document.xml\""));
    const QDomDocument body = dom_of(parts.value(QStringLiteral("word/document.xml")));
    // A blank body still carries exactly one section properties element.
    EXPECT_EQ(elements(body, kW, QStringLiteral("sectPr")).size(), 1u);
}

TEST(OfficePackage, hostile_packages_are_refused)
{
    QTemporaryDir dir;
    const QByteArray deep = "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                            "wordprocessingml/2006/main\"><w:body>"
                            + QByteArray("<w:p>").repeated(300) + QByteArray("</w:p>").repeated(300)
                            + "</w:body></w:document>";
    // mid(21) drops the 21-character XML declaration of kDocument, so the DOCTYPE with its
    // internal entity sits right after the new declaration and before the root element.
    const QByteArray dtd = "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY a \"aaaa\">]>" + kDocument.mid(21);
    // Each case builds one malformed package, which open has to reject while leaving the handle
    // null.
    const struct {
        const char* name;
        QList<QPair<QString, QByteArray>> entries;
    } cases[] = {
        {"parent folder in a name", {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRels}, {"../word/document.xml", kDocument}}},
        {"absolute name", {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRels}, {"/word/document.xml", kDocument}}},
        {"no content types", {{"_rels/.rels", kRels}, {"word/document.xml", kDocument}}},
        {"no main part", {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRels}}},
        {"no relationships", {{"[Content_Types].xml", kTypes}, {"word/document.xml", kDocument}}},
        {"truncated main part", {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRels}, {"word/document.xml", kDocument.left(80)}}},
        {"document type", {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRels}, {"word/document.xml", dtd}}},
        {"nesting too deep", {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRels}, {"word/document.xml", deep}}},
        {"no body", {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRels}, {"word/document.xml", "<?xml version=\"1.0\"?><x/>"}}},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".docx"));
        write_zip(path, c.entries);
        void* doc = nullptr;
        EXPECT_FALSE(office_doc_open_w(doc, wide(path))) << c.name;
        EXPECT_EQ(doc, nullptr) << c.name;
    }
    // Not a package at all, a truncated zip, and a missing file.
    QFile junk(dir.filePath(QStringLiteral("junk.docx")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Starts with the zip local-header signature but has no valid structure after it, so the check
    // cannot rest on the first bytes alone.
    junk.write("PK\x03\x04 not really a zip");
    junk.close();
    write_zip(dir.filePath(QStringLiteral("whole.docx")), {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRels},
                                                            {"word/document.xml", kDocument}});
    QFile whole(dir.filePath(QStringLiteral("whole.docx")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(dir.filePath(QStringLiteral("cut.docx")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first 200 bytes of a valid package keep its start but lose the central directory at the
    // end of the zip.
    cut.write(whole.readAll().left(200));
    cut.close();
    for (const char* name : {"junk.docx", "cut.docx", "missing.docx"}) {
        void* doc = nullptr;
        // missing.docx is never created, so this covers a path that does not exist.
        EXPECT_FALSE(office_doc_open_w(doc, wide(dir.filePath(QLatin1String(name))))) << name;
        EXPECT_EQ(doc, nullptr);
    }
    void* doc = nullptr;
    ASSERT_TRUE(office_doc_open_w(doc, wide(dir.filePath(QStringLiteral("whole.docx")))));
    bool exists = false;
    // The stored bookmark is named "A" and the lookup uses "a", so a match is expected regardless
    // of letter case.
    EXPECT_TRUE(office_doc_has_bookmark(doc, "a", exists));
    EXPECT_TRUE(exists);
    office_doc_uninit(doc);
}

TEST(OfficePackage, foreign_content_and_parts_survive_a_round_trip)
{
    QTemporaryDir dir;
    // The x14 namespace is declared ignorable through mc:Ignorable, and its attribute and element
    // sit inside the paragraph that also holds the bookmark being rewritten.
    const QByteArray document =
        "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" xmlns:x14=\"urn:example:extra\" "
        "mc:Ignorable=\"x14\"><w:body><w:p x14:paraId=\"1A\"><x14:note x14:v=\"kept\"/><w:r><w:t>Value: </w:t></w:r>"
        "<w:bookmarkStart w:id=\"7\" w:name=\"Value\"/><w:r><w:t>old</w:t></w:r><w:bookmarkEnd w:id=\"7\"/></w:p>"
        "<w:sectPr/></w:body></w:document>";
    const QString source = dir.filePath(QStringLiteral("source.docx"));
    // customXml/item1.xml is a part the library has no reason to touch; it has to come back byte
    // for byte.
    write_zip(source, {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRels}, {"word/document.xml", document},
                       {"customXml/item1.xml", "<data>unchanged</data>"}});
    void* doc = nullptr;
    ASSERT_TRUE(office_doc_open_w(doc, wide(source)));
    ASSERT_TRUE(office_doc_set_bookmark_text(doc, "Value", "new"));
    const QString saved = dir.filePath(QStringLiteral("saved.docx"));
    ASSERT_TRUE(office_doc_save_w(doc, wide(saved)));
    office_doc_uninit(doc);

    const auto parts = read_parts(saved);
    EXPECT_EQ(parts.value(QStringLiteral("customXml/item1.xml")), QByteArray("<data>unchanged</data>"));
    QDomDocument dom;
    ASSERT_TRUE(dom.setContent(parts.value(QStringLiteral("word/document.xml")), true));
    const auto notes = elements(dom, QStringLiteral("urn:example:extra"), QStringLiteral("note"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].attributeNS(QStringLiteral("urn:example:extra"), QStringLiteral("v")), QStringLiteral("kept"));
    // Only the runs inside the bookmark change: "old" becomes "new" while "Value: " before it
    // stays, giving "Value: new".
    EXPECT_EQ(text_of(dom), QStringLiteral("Value: new"));
    // A later bookmark gets an id past the ones the document had.
    ASSERT_TRUE(office_doc_open_w(doc, wide(saved)));
    int box = -1;
    ASSERT_TRUE(office_doc_add_text_box(doc, 0, 0, 10, 10, box));
    ASSERT_TRUE(office_box_add_bookmark(doc, box, "Later"));
    ASSERT_TRUE(office_doc_save_w(doc, wide(saved)));
    office_doc_uninit(doc);
    // The highest id in the reopened document is 7, so the new bookmark is expected to get 8.
    EXPECT_TRUE(read_parts(saved).value(QStringLiteral("word/document.xml")).contains("w:id=\"8\" w:name=\"Later\""));
}

// Pages appended one after another, each with a picture and a link out of
// the document: every id the body uses is a relationship of the saved
// document, a link keeps its external target and a picture its own part.
TEST(OfficePackage, appended_pages_keep_their_pictures_and_links)
{
    QTemporaryDir dir;
    const QByteArray page =
        "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body><w:p>"
        "<w:hyperlink r:id=\"rId7\"><w:r><w:t>site</w:t></w:r></w:hyperlink>"
        "<w:bookmarkStart w:id=\"0\" w:name=\"Picture\"/><w:bookmarkEnd w:id=\"0\"/></w:p><w:sectPr/></w:body></w:document>";
    const QByteArray page_rels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
        "Target=\"https://example.invalid/site\" TargetMode=\"External\"/></Relationships>";
    const QString source = dir.filePath(QStringLiteral("page.docx"));
    write_zip(source, {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRels}, {"word/document.xml", page},
                       {"word/_rels/document.xml.rels", page_rels}});
    // A small 16 by 12 PNG, written once and placed into every page.
    const QString picture = write_picture(dir.filePath(QStringLiteral("ir.png")), 16, 12, "PNG");
    constexpr int kPages = 4;
    void* doc = nullptr;
    ASSERT_TRUE(office_doc_open_w(doc, wide(source)));
    ASSERT_TRUE(office_doc_set_bookmark_picture_w(doc, "Picture", wide(picture)));
    // Starts at 1 because the first page is doc itself, so kPages - 1 further copies are appended,
    // four pages in all.
    for (int i = 1; i < kPages; ++i) {
        void* next = nullptr;
        // Each copy is opened from the same source, so every page carries the same relationship id
        // rId7, and appending has to keep them from clashing.
        ASSERT_TRUE(office_doc_open_w(next, wide(source)));
        ASSERT_TRUE(office_doc_set_bookmark_picture_w(next, "Picture", wide(picture)));
        ASSERT_TRUE(office_doc_append(doc, next));
    }
    const QString saved = dir.filePath(QStringLiteral("saved.docx"));
    ASSERT_TRUE(office_doc_save_w(doc, wide(saved)));
    office_doc_uninit(doc);

    const auto parts = read_parts(saved);
    const QDomDocument rels = dom_of(parts.value(QStringLiteral("word/_rels/document.xml.rels")));
    QMap<QString, QDomElement> by_id;
    for (const QDomElement& r : elements(rels, rels.documentElement().namespaceURI(), QStringLiteral("Relationship"))) {
        // No two relationships of the saved main part may share an Id.
        EXPECT_FALSE(by_id.contains(r.attribute(QStringLiteral("Id"))));
        by_id.insert(r.attribute(QStringLiteral("Id")), r);
    }
    const QDomDocument body = dom_of(parts.value(QStringLiteral("word/document.xml")));
    const auto links = elements(body, kW, QStringLiteral("hyperlink"));
    ASSERT_EQ(links.size(), size_t(kPages));
    for (const QDomElement& link : links) {
        // A missing id yields a null element whose Target is empty, so a dangling id fails the
        // comparison below.
        const QDomElement r = by_id.value(link.attributeNS(kR, QStringLiteral("id")));
        EXPECT_EQ(r.attribute(QStringLiteral("Target")), QStringLiteral("https://example.invalid/site"));
        EXPECT_EQ(r.attribute(QStringLiteral("TargetMode")), QStringLiteral("External"));
    }
    const auto blips = elements(body, kA, QStringLiteral("blip"));
    ASSERT_EQ(blips.size(), size_t(kPages));
    QSet<QString> pictures;
    for (const QDomElement& blip : blips) {
        const QDomElement r = by_id.value(blip.attributeNS(kR, QStringLiteral("embed")));
        // Relationship targets are relative to the main part's folder, so "word/" is prefixed to
        // get the part name inside the zip.
        const QString part = QStringLiteral("word/") + r.attribute(QStringLiteral("Target"));
        EXPECT_TRUE(parts.contains(part)) << part.toStdString();
        pictures.insert(part);
    }
    // Four distinct part names: each page's picture was given a part of its own.
    EXPECT_EQ(pictures.size(), kPages);
}

TEST(OfficePackage, failed_saves_leave_nothing_behind)
{
    QTemporaryDir dir;
    void* doc = nullptr;
    ASSERT_TRUE(office_doc_init(doc));

    // A folder no file can be made in: read-only for a user, and a
    // read-only file system where the tests run as root.
    QString locked = dir.filePath(QStringLiteral("locked"));
    // Root ignores permission bits, so a read-only directory would not stop the save; /proc, where
    // no file can be created, is used instead.
    if (::geteuid() == 0) {
        locked = QStringLiteral("/proc");
    } else {
        ASSERT_TRUE(QDir().mkdir(locked));
        // Read and execute only: the directory can be listed but no entry can be made in it.
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    }
    EXPECT_FALSE(office_doc_save_w(doc, wide(locked + QStringLiteral("/report.docx"))));
    // Hidden entries are included, and the pattern matches any name containing report.docx, so no
    // temporary file may be left beside the target.
    EXPECT_TRUE(QDir(locked).entryList({QStringLiteral("*report.docx*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    // A parent folder that does not exist has to make the save fail.
    EXPECT_FALSE(office_doc_save_w(doc, wide(dir.filePath(QStringLiteral("no/such/folder/report.docx")))));

    // A target that cannot be replaced: the temporary file goes again.
    const QString taken = dir.filePath(QStringLiteral("taken.docx"));
    // A directory with the target's name: a temporary file can be written beside it, but it cannot
    // take the directory's place.
    ASSERT_TRUE(QDir().mkdir(taken));
    EXPECT_FALSE(office_doc_save_w(doc, wide(taken)));
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // In the non-root case "locked" is a folder of this test and is dropped from the list; as root
    // it is /proc and the call does nothing.
    left.removeAll(QStringLiteral("locked"));
    // Only the blocking directory may remain; no partial file may survive the failed replace.
    EXPECT_EQ(left, QStringList{QStringLiteral("taken.docx")});

    // An existing file is replaced whole.
    const QString target = dir.filePath(QStringLiteral("report.docx"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    EXPECT_TRUE(office_doc_save_w(doc, wide(target)));
    // read_parts returns an empty map when the file does not open as a zip, so a non-empty result
    // means the old text was fully replaced by a package.
    EXPECT_FALSE(read_parts(target).isEmpty());
    office_doc_uninit(doc);
    if (::geteuid() != 0) {
        // Write permission is given back so that QTemporaryDir can remove the folder.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// A link stays a link, the file it points to gets the document, and the
// partial file of a save killed long ago goes; a recent one may belong to a
// save still running.
TEST(OfficePackage, save_keeps_a_link_and_clears_stale_partial_files)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("real"))));
    const QString real = dir.filePath(QStringLiteral("real/report.docx"));
    const QString link = dir.filePath(QStringLiteral("report.docx"));
    // QFile::link(real, link) makes link a symbolic link pointing at real, which does not exist
    // yet.
    ASSERT_TRUE(QFile::link(real, link));
    // stale and recent share the naming used for partial files and differ only in age; VY_TEMP_TAG
    // is used as it stands.
    QFile stale(dir.filePath(QStringLiteral("real/.report.docx" VY_TEMP_TAG "Ab12Cd")));
    QFile recent(dir.filePath(QStringLiteral("real/.report.docx" VY_TEMP_TAG "Ef34Gh")));
    // A copy a person keeps beside it, as old: never taken for a partial file.
    QFile kept(dir.filePath(QStringLiteral("real/.report.docx.Ab12Cd")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly) && recent.open(QIODevice::WriteOnly) && kept.open(QIODevice::WriteOnly));
    for (QFile* old : {&stale, &kept}) {
        // Only stale and kept are dated a day back; recent keeps the current time. The times are
        // set while the files are still open.
        ASSERT_TRUE(old->setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    stale.close();
    recent.close();
    kept.close();

    void* doc = nullptr;
    ASSERT_TRUE(office_doc_init(doc));
    EXPECT_TRUE(office_doc_save_w(doc, wide(link)));
    office_doc_uninit(doc);
    // The save writes through the link to the file it points to and does not replace the link with
    // a regular file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(read_parts(real).isEmpty());
    // Among the files carrying the partial-file tag, only the one a day old is removed; the fresh
    // one is left because a save may still be writing it.
    EXPECT_FALSE(stale.exists());
    EXPECT_TRUE(recent.exists());
    // kept is just as old but lacks the tag, so its age alone never gets it removed.
    EXPECT_TRUE(kept.exists());
}

// A new document is readable by others, as files saved by other programs;
// a replaced one keeps the permissions its owner gave it.
TEST(OfficePackage, saved_documents_get_usual_or_kept_permissions)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.docx"));
    const QString kept = dir.filePath(QStringLiteral("kept.docx"));
    const QFileDevice::Permissions chosen = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                            QFile::WriteUser | QFile::ReadGroup | QFile::WriteGroup;
    void* doc = nullptr;
    ASSERT_TRUE(office_doc_init(doc));
    ASSERT_TRUE(office_doc_save_w(doc, wide(kept)));
    ASSERT_TRUE(QFile::setPermissions(kept, chosen));
    EXPECT_TRUE(office_doc_save_w(doc, wide(fresh)));
    // A second save over kept replaces an existing file, which must keep the chosen mode instead
    // of the new-file default.
    EXPECT_TRUE(office_doc_save_w(doc, wide(kept)));
    office_doc_uninit(doc);
    // Only the ReadOther bit is checked for the new file, since the full mode may vary between
    // systems.
    EXPECT_TRUE(QFile::permissions(fresh) & QFile::ReadOther);
    EXPECT_EQ(QFile::permissions(kept), chosen);
}

TEST(OfficePackage, foreign_and_freed_handles_are_refused)
{
    int box = -1;
    int local = 0;
    // A valid address that was never returned by office_doc_init; it has to be refused, not
    // dereferenced as a document.
    void* foreign = &local;
    EXPECT_FALSE(office_doc_add_text_box(nullptr, 0, 0, 10, 10, box));
    EXPECT_FALSE(office_doc_add_text_box(foreign, 0, 0, 10, 10, box));
    void* doc = nullptr;
    ASSERT_TRUE(office_doc_init(doc));
    // The copy keeps the address after uninit clears doc, so it stands for a freed handle.
    void* copy = doc;
    ASSERT_TRUE(office_doc_uninit(doc));
    EXPECT_FALSE(office_doc_save_w(copy, L"/tmp/never.docx"));
    // The refused calls did not write to box, so it still holds -1.
    EXPECT_EQ(box, -1);
}

}  // namespace
