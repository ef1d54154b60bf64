// Zip reading and writing of a package through QuaZip.
#include "package.h"

#include "basekit.h"
#include "save_file.h"
#include "xml_tree.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace office::detail {

namespace {

const QString kContentTypesPart = QStringLiteral("[Content_Types].xml");
const QString kContentTypesNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
const QString kRelationshipsNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

// Refuses any name that could reach outside the package folder when parts are laid out as files:
// an empty name, a leading slash, a backslash, a colon, a NUL character, or a "." or ".." piece.
// For example, "word/../x.xml" and "C:x" are refused, while "word/media/image1.png" passes.
bool safe_part_name(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')) || name.contains(QChar(0))) {
        return false;
    }
    const QStringList pieces = name.split(QLatin1Char('/'));
    for (const QString& piece : pieces) {
        if (piece == QLatin1String("..") || piece == QLatin1String(".")) {
            return false;
        }
    }
    return true;
}

// Parts that are already compressed gain nothing from deflate.
bool stored_uncompressed(const QString& name)
{
    // The suffix is lowercased first, so "IMAGE1.PNG" is stored uncompressed as well.
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QLatin1String("png") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("jpg")
           || suffix == QLatin1String("gif");
}

// A part is held either whole in package.parts or as pieces in pieced, and the whole bytes win
// when a name is in both. A piece with a negative offset carries its bytes in memory. Any other
// piece is copied out of the spool, which also gets the stop callback. Without a spool, such a
// piece fails the write.
bool write_part(QuaZipFile& out, const QString& name, const Package& package,
                const QMap<QString, QVector<PartPiece>>& pieced, QString& error)
{
    const auto found = package.parts.constFind(name);
    if (found != package.parts.cend()) {
        if (out.write(found.value()) != found.value().size()) {
            error = QStringLiteral("cannot write %1").arg(name);
            return false;
        }
        return true;
    }
    for (const PartPiece& piece : pieced.value(name)) {
        if (piece.offset < 0) {
            if (out.write(piece.bytes) != piece.bytes.size()) {
                error = QStringLiteral("cannot write %1").arg(name);
                return false;
            }
        } else if (package.spool == nullptr || !package.spool->copy(piece, out, error, package.stopped)) {
            // The spool's own message is kept after the part name.
            error = QStringLiteral("cannot write %1: %2").arg(name, error);
            return false;
        }
    }
    return true;
}

bool write_parts(const QString& zip_path, const Package& package, QString& error)
{
    QuaZip zip(zip_path);
    if (!zip.open(QuaZip::mdCreate)) {
        error = QStringLiteral("cannot create the zip (%1)").arg(zip.getZipError());
        return false;
    }
    // The content types go first, as readers of the format expect.
    QMap<QString, QVector<PartPiece>> pieced = package.pieced;
    // The spooled names and pieces are paired by index, and pairing stops at the shorter list.
    // Each pair becomes a part of one piece, replacing a pieced entry of the same name.
    for (int i = 0; i < package.spooled_names.size() && i < package.spooled_pieces.size(); ++i) {
        pieced.insert(package.spooled_names.at(i), {package.spooled_pieces[i]});
    }
    QStringList order = package.parts.keys() + pieced.keys();
    // The names are sorted so entries come out in a fixed order. The content types are taken out
    // first and put back in front, but only when that part exists whole in parts.
    order.removeAll(kContentTypesPart);
    std::sort(order.begin(), order.end());
    if (package.parts.contains(kContentTypesPart)) {
        order.push_front(kContentTypesPart);
    }
    bool ok = true;
    for (const QString& name : order) {
        // The stop is asked before each part, so a stop takes effect between parts. The
        // half-written zip is left to the caller's temporary file to remove.
        if (package.stopped && package.stopped()) {
            error = QStringLiteral("stopped");
            ok = false;
            break;
        }
        QuaZipFile out(&zip);
        const bool stored = stored_uncompressed(name);
        // Method 0 and level 0 store the bytes as they are. Every other part is deflated at the
        // default level.
        if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, stored ? 0 : Z_DEFLATED,
                      stored ? 0 : Z_DEFAULT_COMPRESSION)) {
            error = QStringLiteral("cannot add %1 (%2)").arg(name).arg(out.getZipError());
            ok = false;
            break;
        }
        ok = write_part(out, name, package, pieced, error);
        out.close();
        // Checked after the close because closing an entry finishes it and can still fail. The
        // test on ok keeps the first error message.
        if (ok && out.getZipError() != UNZ_OK) {
            error = QStringLiteral("cannot finish %1 (%2)").arg(name).arg(out.getZipError());
            ok = false;
        }
        if (!ok) {
            break;
        }
    }
    // Closing the zip writes its central directory, so this failure is checked too.
    zip.close();
    if (ok && zip.getZipError() != UNZ_OK) {
        error = QStringLiteral("cannot finish the zip (%1)").arg(zip.getZipError());
        ok = false;
    }
    return ok;
}

// Reopens the finished zip by its name and syncs it, so its bytes are on disk before the rename
// replaces the old file.
bool flush_to_disk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return false;
    }
    return ::fsync(file.handle()) == 0;
}

}  // namespace

// Every entry is read into memory under the caps: entry count, name, declared size, inflated size
// of each part and of the package. Any refusal returns before parts is touched. The content types
// are parsed only after the new parts replace the old ones.
bool Package::read(const QString& path, QString& error)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        error = QStringLiteral("not a zip package (%1)").arg(zip.getZipError());
        return false;
    }
    if (zip.getEntriesCount() > kMaxEntries) {
        error = QStringLiteral("more than %1 entries").arg(kMaxEntries);
        return false;
    }
    QMap<QString, QByteArray> read_parts;
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            error = QStringLiteral("damaged zip directory");
            return false;
        }
        // Folder entries hold no part and are passed over.
        if (info.name.endsWith(QLatin1Char('/'))) {
            continue;  // a folder entry
        }
        // A repeated name is refused, so each part name maps to exactly one set of bytes.
        if (!safe_part_name(info.name) || read_parts.contains(info.name)) {
            error = QStringLiteral("refused entry name %1").arg(info.name);
            return false;
        }
        // The declared size refuses an oversized entry before it is inflated. The real size is
        // checked while reading below.
        if (info.uncompressedSize > static_cast<quint64>(kMaxPartBytes)) {
            error = QStringLiteral("entry %1 too large").arg(info.name);
            return false;
        }
        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot open entry %1 (%2)").arg(info.name).arg(in.getZipError());
            return false;
        }
        // The stored size is not trusted: reading stops at the cap.
        QByteArray bytes;
        char buffer[65536];
        qint64 n = 0;
        while ((n = in.read(buffer, sizeof(buffer))) > 0) {
            // Both caps are tested before the chunk is appended. The total counts earlier parts
            // plus this part's bytes so far, so a package of many parts each under kMaxPartBytes
            // still stops at kMaxPackageBytes.
            if (bytes.size() + n > kMaxPartBytes || total + bytes.size() + n > kMaxPackageBytes) {
                error = QStringLiteral("entry %1 inflates past the limit").arg(info.name);
                return false;
            }
            bytes.append(buffer, static_cast<int>(n));
        }
        in.close();
        // A negative n is a read error. The zip error after the close reports failures found when
        // the entry is finished.
        if (n < 0 || in.getZipError() != UNZ_OK) {
            error = QStringLiteral("damaged entry %1").arg(info.name);
            return false;
        }
        total += bytes.size();
        read_parts.insert(info.name, bytes);
    }
    // goToNextFile also returns false on damage, so the zip error tells the end of the directory
    // apart from a broken one.
    if (zip.getZipError() != UNZ_OK) {
        error = QStringLiteral("damaged zip (%1)").arg(zip.getZipError());
        return false;
    }
    parts = read_parts;
    return load_content_types(error);
}

// The zip is built in a temporary file beside the real target. It is then given permissions,
// synced and renamed over the target. Until the rename, each failure returns while temp still
// auto-removes, so the target and its folder are left as they were.
bool Package::write(const QString& path, QString& error) const
{
    // A link is kept: the document replaces the file it points to.
    const QFileInfo target(vy::save_target_of(path));
    // A path with no file name, such as one ending in a slash, gives no template and is refused.
    const QString pattern = target.fileName().isEmpty() ? QString() : vy::temp_file_template(target.absoluteFilePath());
    if (pattern.isEmpty()) {
        error = QStringLiteral("no file name");
        return false;
    }
    if (!vy::may_replace(target.absoluteFilePath(), &error)) {
        return false;
    }
    QTemporaryFile temp(pattern);
    if (!temp.open()) {
        error = QStringLiteral("cannot create a file in %1: %2").arg(target.absolutePath(), temp.errorString());
        return false;
    }
    // The name is kept and the file closed so QuaZip can open it by path. The QTemporaryFile
    // object stays alive to delete the file on an early return.
    const QString temp_path = temp.fileName();
    temp.close();
    if (!write_parts(temp_path, *this, error)) {
        return false;
    }
    // The temporary file was made private: a document gets the permissions
    // of the file it replaces, or the usual ones.
    const QFileDevice::Permissions permissions =
        target.exists() ? QFile::permissions(target.absoluteFilePath())
                        : (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                           QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The result is not checked, so a failure keeps the temporary file's permissions.
    QFile::setPermissions(temp_path, permissions);
    vy_note_save(QFile::encodeName(target.absoluteFilePath()).constData());
    // Sets the same "stopped" message that write_parts uses.
    auto stop_asked = [&] {
        if (stopped && stopped()) {
            error = QStringLiteral("stopped");
            return true;
        }
        return false;
    };
    // Asked before the flush, which can take long for a large document, and
    // after it, the last moment before the old file is replaced.
    if (stop_asked()) {
        return false;
    }
    if (!flush_to_disk(temp_path)) {
        error = QStringLiteral("cannot flush %1").arg(temp_path);
        return false;
    }
    if (stop_asked()) {
        return false;
    }
    // rename swaps the new file in under the target's name in one step. The message names the path
    // as given, not the link's target.
    if (std::rename(QFile::encodeName(temp_path).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0) {
        error = QStringLiteral("cannot rename over %1").arg(path);
        return false;
    }
    // After the rename the temporary name no longer exists. Auto-remove is turned off so the
    // destructor does not try to delete it.
    temp.setAutoRemove(false);
    return true;
}

// Defaults are keyed by lowercased extension. Overrides are keyed by part name without its leading
// slash, the same form as the keys of parts. A later entry for the same key replaces an earlier
// one, and both maps are replaced only when parsing succeeds.
bool Package::load_content_types(QString& error)
{
    const auto found = parts.constFind(kContentTypesPart);
    if (found == parts.cend()) {
        error = QStringLiteral("no content types");
        return false;
    }
    std::unique_ptr<XmlNode> root;
    if (!parse_xml(found.value(), root, error)) {
        error = QStringLiteral("content types: ") + error;
        return false;
    }
    QMap<QString, QString> defaults;
    QMap<QString, QString> overrides;
    for (const auto& c : root->children) {
        if (c->kind != XmlNode::Element) {
            continue;
        }
        if (c->name == QLatin1String("Default")) {
            defaults.insert(c->attribute(QStringLiteral("Extension")).toLower(), c->attribute(QStringLiteral("ContentType")));
        } else if (c->name == QLatin1String("Override")) {
            QString name = c->attribute(QStringLiteral("PartName"));
            if (name.startsWith(QLatin1Char('/'))) {
                name.remove(0, 1);
            }
            overrides.insert(name, c->attribute(QStringLiteral("ContentType")));
        }
    }
    default_types = defaults;
    override_types = overrides;
    return true;
}

// The inverse of load_content_types. It rebuilds the part from the two maps in key order,
// restoring each override's leading slash. Changes to the maps reach the saved package only after
// this call.
void Package::store_content_types()
{
    XmlNode root(QStringLiteral("Types"));
    root.set_attribute(QStringLiteral("xmlns"), kContentTypesNs);
    for (auto it = default_types.cbegin(); it != default_types.cend(); ++it) {
        root.add(QStringLiteral("Default"), {{QStringLiteral("Extension"), it.key()}, {QStringLiteral("ContentType"), it.value()}});
    }
    for (auto it = override_types.cbegin(); it != override_types.cend(); ++it) {
        root.add(QStringLiteral("Override"),
                 {{QStringLiteral("PartName"), QLatin1Char('/') + it.key()}, {QStringLiteral("ContentType"), it.value()}});
    }
    parts.insert(kContentTypesPart, write_xml(root));
}

// Takes the first internal relationship of the package whose type ends in "/officeDocument". Its
// target is resolved from the package root, so "word/document.xml" and "/word/document.xml" both
// give "word/document.xml". A target outside the package resolves to an empty name and fails the
// existence check.
bool Package::main_part_name(QString& name, QString& error) const
{
    QVector<Relationship> rels;
    if (!read_relationships(parts.value(QStringLiteral("_rels/.rels")), rels, error)) {
        error = QStringLiteral("package relationships: ") + error;
        return false;
    }
    for (const Relationship& r : rels) {
        if (!r.external && r.type.endsWith(QLatin1String("/officeDocument"))) {
            name = resolve(QString(), r.target);
            if (!parts.contains(name)) {
                error = QStringLiteral("main part %1 missing").arg(name);
                return false;
            }
            return true;
        }
    }
    error = QStringLiteral("no main document relationship");
    return false;
}

// Example: "word/document.xml" gives "word/_rels/document.xml.rels". An empty part name (slash is
// -1) gives the package's "_rels/.rels".
QString Package::rels_name(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// A leading slash makes the target relative to the package root. Otherwise it is relative to the
// source part's folder. Example: source "word/document.xml" with "../customXml/item1.xml" joins to
// "word/../customXml/item1.xml" and cleans to "customXml/item1.xml". With "../../x" it cleans to
// "../x", which returns empty.
QString Package::resolve(const QString& source_part, const QString& target)
{
    QString joined;
    if (target.startsWith(QLatin1Char('/'))) {
        joined = target.mid(1);
    } else {
        const int slash = source_part.lastIndexOf(QLatin1Char('/'));
        joined = source_part.left(slash + 1) + target;
    }
    QString clean = QDir::cleanPath(joined);
    if (clean.startsWith(QLatin1Char('/')) || clean.startsWith(QLatin1String(".."))) {
        return QString();  // outside the package
    }
    return clean;
}

// An absent part arrives as empty bytes and fails as "missing". Only Relationship elements are
// read, and each needs a non-empty Id not seen before. Targets are kept as written, unresolved. On
// a repeated id, rels keeps the relationships read before it.
bool Package::read_relationships(const QByteArray& bytes, QVector<Relationship>& rels, QString& error)
{
    rels.clear();
    if (bytes.isEmpty()) {
        error = QStringLiteral("missing");
        return false;
    }
    std::unique_ptr<XmlNode> root;
    if (!parse_xml(bytes, root, error)) {
        return false;
    }
    QSet<QString> ids;
    for (const auto& c : root->children) {
        if (!c->is("Relationship")) {
            continue;
        }
        Relationship r;
        r.id = c->attribute(QStringLiteral("Id"));
        r.type = c->attribute(QStringLiteral("Type"));
        r.target = c->attribute(QStringLiteral("Target"));
        r.external = c->attribute(QStringLiteral("TargetMode")) == QLatin1String("External");
        if (r.id.isEmpty() || ids.contains(r.id)) {
            error = QStringLiteral("missing or repeated relationship id");
            return false;
        }
        ids.insert(r.id);
        rels.push_back(r);
    }
    return true;
}

// Relationships are written in vector order. TargetMode is written only for external ones,
// matching how read_relationships sets the flag.
QByteArray Package::write_relationships(const QVector<Relationship>& rels)
{
    XmlNode root(QStringLiteral("Relationships"));
    root.set_attribute(QStringLiteral("xmlns"), kRelationshipsNs);
    for (const Relationship& r : rels) {
        XmlNode* node = root.add(QStringLiteral("Relationship"), {{QStringLiteral("Id"), r.id},
                                                                  {QStringLiteral("Type"), r.type},
                                                                  {QStringLiteral("Target"), r.target}});
        if (r.external) {
            node->set_attribute(QStringLiteral("TargetMode"), QStringLiteral("External"));
        }
    }
    return write_xml(root);
}

}  // namespace office::detail
