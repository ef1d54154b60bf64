// Creating, opening, saving and joining documents.
#include "word_document.h"

#include "legacy_convert.h"
#include "ooxml_names.h"
#include "staging_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace office::detail {

namespace {

// Styles part for a blank document; %1 takes the main namespace. The document defaults set runs to
// 21 half-points and paragraphs to no space after with single line spacing, and the default table
// style gives cells 108-twip left and right margins.
const QString kBlankStyles = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<w:styles xmlns:w=\"%1\">"
    "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/></w:rPr></w:rPrDefault>"
    "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
    "</w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
    "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
    "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
    "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/>"
    "</w:tblCellMar></w:tblPr></w:style>"
    "</w:styles>");

// A4 with one-inch margins at top and bottom.
const QString kBlankDocument = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<w:document xmlns:w=\"%1\" xmlns:r=\"%2\" xmlns:wp=\"%3\" xmlns:wps=\"%4\">"
    "<w:body><w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
    "<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/>"
    "</w:sectPr></w:body></w:document>");

// Package-level relationships that point at word/document.xml; %1 takes the office-document
// relationship type when create_blank fills it in.
const QString kPackageRels = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"%1\" Target=\"word/document.xml\"/></Relationships>");

// Prefixes this library writes into the main part, with their namespaces.
const std::pair<const char*, const QString*> kOwnPrefixes[] = {
    {"w", &kNsW}, {"r", &kNsR}, {"wp", &kNsWp}, {"wps", &kNsWps}};

// Parses a decimal id and gives -1 for anything that is not a whole number, so an empty or
// malformed id never raises a maximum taken over ids. For example, "12" gives 12, while "" and
// "x3" give -1.
long long number_of(const QString& text)
{
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    return ok ? value : -1;
}

// Attributes that carry a relationship id, by the prefixes bound to its namespace.
bool is_relationship_attribute(const QString& name, const QSet<QString>& prefixes)
{
    // Only the prefix is checked, so r:id, r:embed and r:link all match when "r" is in the set;
    // colon > 0 rejects unprefixed names and names that begin with a colon.
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon > 0 && prefixes.contains(name.left(colon));
}

// Looks only at declarations on the given element, not on its descendants; mid(6) strips "xmlns:",
// so xmlns:r bound to ns yields "r", and an unprefixed default namespace is never included.
QSet<QString> prefixes_bound_to(const XmlNode& root, const QString& ns)
{
    QSet<QString> prefixes;
    for (const auto& a : root.attributes) {
        if (a.first.startsWith(QLatin1String("xmlns:")) && a.second == ns) {
            prefixes.insert(a.first.mid(6));
        }
    }
    return prefixes;
}

// Appends every element below node in depth-first pre-order, skipping non-element children and
// node itself; the pointers stay valid only while the tree is not restructured.
void collect_elements(XmlNode* node, std::vector<XmlNode*>& out)
{
    for (const auto& c : node->children) {
        if (c->kind == XmlNode::Element) {
            out.push_back(c.get());
            collect_elements(c.get(), out);
        }
    }
}

}  // namespace

// Builds a minimal package in memory with the package relationships, main part, styles, and a
// main-part relationship rId1 to the styles, plus content types: defaults for rels and xml and
// overrides for the two word parts. It then goes through the same adopt_package path as an opened
// file.
bool WordDocument::create_blank(QString& error)
{
    Package package;
    package.parts.insert(QStringLiteral("_rels/.rels"), kPackageRels.arg(kRelOfficeDocument).toUtf8());
    package.parts.insert(QStringLiteral("word/document.xml"), kBlankDocument.arg(kNsW, kNsR, kNsWp, kNsWps).toUtf8());
    package.parts.insert(QStringLiteral("word/styles.xml"), kBlankStyles.arg(kNsW).toUtf8());
    package.parts.insert(QStringLiteral("word/_rels/document.xml.rels"),
                         Package::write_relationships({{QStringLiteral("rId1"), kRelStyles, QStringLiteral("styles.xml"), false}}));
    package.default_types.insert(QStringLiteral("rels"), kTypeRelationships);
    package.default_types.insert(QStringLiteral("xml"), QStringLiteral("application/xml"));
    package.override_types.insert(QStringLiteral("word/document.xml"), kTypeDocumentMain);
    package.override_types.insert(QStringLiteral("word/styles.xml"), kTypeStyles);
    package.store_content_types();
    // adopt_package reads the main part from package_, so the package must be installed first.
    package_ = std::move(package);
    return adopt_package(error);
}

// sniff_file picks the reader. A legacy file is converted into a staging folder whose object is
// scoped to that case, so the converted file is read into the package before the folder object
// goes out of scope.
bool WordDocument::open(const QString& path, QString& error)
{
    Package package;
    switch (sniff_file(path)) {
    case FileKind::Package:
        if (!package.read(path, error)) {
            return false;
        }
        break;
    case FileKind::Legacy: {
        vy::StagingDir folder(QDir::tempPath(), QStringLiteral("office-convert"));
        QString converted;
        if (!folder.isValid() || !convert_legacy(path, folder.path(), converted, error)
            || !package.read(converted, error)) {
            return false;
        }
        break;
    }
    // Tells a file that is missing or unreadable apart from one that exists but is not recognised.
    case FileKind::Unknown:
        error = QFileInfo::exists(path) ? QStringLiteral("%1 is not a word-processing document").arg(path)
                                        : QStringLiteral("%1 cannot be read").arg(path);
        return false;
    }
    // package_ is replaced only after a read has succeeded, so a failed read leaves the current
    // package in place.
    package_ = std::move(package);
    return adopt_package(error);
}

// Refuses a self-copy and a source that has no parsed tree.
bool WordDocument::copy_from(const WordDocument& source, QString& error)
{
    if (&source == this || !source.root_) {
        error = QStringLiteral("no document to copy");
        return false;
    }
    // Boxes, tables and the spool point into the source's tree and file.
    if (!source.boxes_.empty() || !source.tables_.empty() || source.package_.spool || !source.frozen_.isEmpty()) {
        error = QStringLiteral("a document with boxes, tables or appended pages is not copied");
        return false;
    }
    // The package is assigned by value and the tree comes from clone_xml, so later edits to either
    // document go through separate roots.
    package_ = source.package_;
    take_main_part(source.main_part_, source.rels_, clone_xml(*source.root_));
    next_bookmark_id_ = source.next_bookmark_id_;
    next_drawing_id_ = source.next_drawing_id_;
    highest_rel_ = source.highest_rel_;
    next_media_ = source.next_media_;
    // lost_ is copied after take_main_part, which clears it; copying in the other order would drop
    // the source's lost state. cut_notes_ is not carried over.
    lost_ = source.lost_;
    default_half_points_ = source.default_half_points_;
    default_spacing_ = source.default_spacing_;
    cut_values_ = source.cut_values_;
    cut_notes_.clear();
    return true;
}

// Installs a new main tree and resets everything tied to the previous one: appended relationships,
// box and table references, frozen pages with their bookmark names, and lost_. The root must have
// a w:body child, or body_ is null.
void WordDocument::take_main_part(const QString& main_part, const QVector<Relationship>& rels,
                                  std::unique_ptr<XmlNode> root)
{
    main_part_ = main_part;
    rels_ = rels;
    appended_rels_ = PackedStrings();
    root_ = std::move(root);
    body_ = root_->child("w:body");
    boxes_.clear();
    tables_.clear();
    frozen_.clear();
    frozen_keys_.clear();
    frozen_names_.clear();
    lost_.clear();
}

// Finds the main part and reads its relationships. A missing .rels part is accepted and leaves the
// list empty. It then parses the part and requires a w:document root with a body before installing
// it, and finally derives the id counters and defaults from the new tree.
bool WordDocument::adopt_package(QString& error)
{
    QString main_part;
    if (!package_.main_part_name(main_part, error)) {
        return false;
    }
    QVector<Relationship> rels;
    const QString rels_part = Package::rels_name(main_part);
    if (package_.parts.contains(rels_part) && !Package::read_relationships(package_.parts[rels_part], rels, error)) {
        // read_relationships wrote its own message into error; this prefixes it with where the
        // failure happened.
        error = QStringLiteral("document relationships: ") + error;
        return false;
    }
    std::unique_ptr<XmlNode> root;
    if (!parse_xml(package_.parts[main_part], root, error)) {
        error = QStringLiteral("main part: ") + error;
        return false;
    }
    if (!root->is("w:document") || root->child("w:body") == nullptr) {
        error = QStringLiteral("the main part has no w:document body");
        return false;
    }
    take_main_part(main_part, rels, std::move(root));
    highest_rel_ = 0;
    // Takes the highest numeric suffix among ids of the form rId<n>. For example, rId1, rId7 and
    // rIdX give 7, because rIdX parses as -1.
    for (const Relationship& r : rels_) {
        if (r.id.startsWith(QLatin1String("rId"))) {
            highest_rel_ = std::max(highest_rel_, number_of(r.id.mid(3)));
        }
    }
    next_media_ = 1;
    if (!check_namespaces(error)) {
        return false;
    }
    scan_ids();
    read_text_defaults();
    return true;
}

// For each prefix the library writes, adds its declaration to the root when absent, and fails when
// the prefix is already bound to a different URI. Without this, nodes created later with w:, r:,
// wp: or wps: names could resolve to the wrong namespace. Only the root's declarations are
// examined.
bool WordDocument::check_namespaces(QString& error)
{
    for (const auto& own : kOwnPrefixes) {
        const QString declaration = QStringLiteral("xmlns:") + QLatin1String(own.first);
        if (!root_->has_attribute(declaration)) {
            root_->set_attribute(declaration, *own.second);
        } else if (root_->attribute(declaration) != *own.second) {
            error = QStringLiteral("prefix %1 is bound to another namespace").arg(QLatin1String(own.first));
            return false;
        }
    }
    return true;
}

// Sets the next bookmark id and drawing id one past the highest found. Bookmark starts and ends
// both count. For example, bookmarks 0 and 3 with a docPr id of 5 give 4 and 6. With none present,
// bookmarks start at 0 and drawings at 1.
void WordDocument::scan_ids()
{
    std::vector<XmlNode*> elements;
    collect_elements(root_.get(), elements);
    long long bookmark = -1;
    long long drawing = 0;
    for (const XmlNode* e : elements) {
        if (e->is("w:bookmarkStart") || e->is("w:bookmarkEnd")) {
            bookmark = std::max(bookmark, number_of(e->attribute(QStringLiteral("w:id"))));
        } else if (e->is("wp:docPr")) {
            drawing = std::max(drawing, number_of(e->attribute(QStringLiteral("id"))));
        }
    }
    next_bookmark_id_ = bookmark + 1;
    next_drawing_id_ = drawing + 1;
}

bool WordDocument::save(const QString& path, QString& error)
{
    // lost_ is set when appended content or its parts failed to spool, and a file written then
    // would silently miss that content.
    if (!lost_.isEmpty()) {
        error = QStringLiteral("part of the document was lost: ") + lost_;
        return false;
    }
    fit_fixed_places();
    // The work is done on a copy, so the written main part and relationships never stay in
    // package_ and each save rebuilds them from the tree.
    Package out = package_;
    out.stopped = stop_;
    if (frozen_.isEmpty()) {
        out.parts.insert(main_part_, write_xml(*root_));
    } else {
        // The finished pages go between the body's start tag and what the
        // tree still holds.
        QVector<PartPiece> pieces(1);
        QByteArray tail;
        write_xml_split(*root_, body_, pieces[0].bytes, tail);
        pieces += frozen_;
        pieces.push_back(PartPiece());
        pieces.back().bytes = tail;
        out.parts.remove(main_part_);
        out.pieced.insert(main_part_, pieces);
    }
    QVector<Relationship> rels = rels_;
    // appended_rels_ holds triples of id, type and target laid end to end; the i + 2 bound skips
    // an incomplete final triple. Only internal relationships are stored this way, so each one is
    // marked as not external.
    for (int i = 0; i + 2 < appended_rels_.size(); i += 3) {
        rels.push_back({appended_rels_.at(i), appended_rels_.at(i + 1), appended_rels_.at(i + 2), false});
    }
    out.parts.insert(Package::rels_name(main_part_), Package::write_relationships(rels));
    out.default_types.insert(QStringLiteral("rels"), kTypeRelationships);
    // A document made from a template is a document, whatever it came from.
    out.override_types.insert(main_part_, kTypeDocumentMain);
    out.store_content_types();
    return out.write(path, error);
}

// The highest number of an "rId" id cannot be taken by another "rId" id.
QString WordDocument::new_rel_id()
{
    // Pre-increment means a highest id of 7 yields rId8.
    return QStringLiteral("rId%1").arg(++highest_rel_);
}

QString WordDocument::new_media_name(const QString& suffix)
{
    for (;; ++next_media_) {
        const QString name = QStringLiteral("word/media/image%1.%2").arg(next_media_).arg(suffix);
        if (!package_.has_part(name)) {
            ++next_media_;
            return name;
        }
    }
}

// The spool is created on first use and held by shared_ptr, so copies of the package, such as the
// one built in save, reach the same spooled bytes.
bool WordDocument::spool(const QByteArray& bytes, PartPiece& piece, QString& error)
{
    if (package_.spool == nullptr) {
        package_.spool = std::make_shared<Spool>();
    }
    return package_.spool->append(bytes, piece, error);
}

// Returns the last w:p among holder's direct children, searching backwards past tables and other
// blocks. If there is none, it adds an empty paragraph in front of the sectPr so that the section
// settings stay last.
XmlNode* WordDocument::last_paragraph(XmlNode* holder)
{
    for (auto it = holder->children.rbegin(); it != holder->children.rend(); ++it) {
        if ((*it)->is("w:p")) {
            return it->get();
        }
    }
    XmlNode* sect = holder->child("w:sectPr");
    auto p = std::make_unique<XmlNode>(QStringLiteral("w:p"));
    return sect != nullptr ? holder->insert(sect->index_in_parent(), std::move(p)) : holder->append(std::move(p));
}

// New drawings anchor to the last paragraph of the body, as an insertion
// point at the end of the document would.
XmlNode* WordDocument::anchor_paragraph()
{
    // Unlike last_paragraph, only the final block counts, or the one before a trailing sectPr. A
    // table there causes a new paragraph to be added after it rather than anchoring to an earlier
    // paragraph.
    if (!body_->children.empty()) {
        XmlNode* last = body_->children.back().get();
        if (last->is("w:sectPr") && body_->children.size() >= 2) {
            last = body_->children[body_->children.size() - 2].get();
        }
        if (last->is("w:p")) {
            return last;
        }
    }
    XmlNode* sect = body_->child("w:sectPr");
    auto p = std::make_unique<XmlNode>(QStringLiteral("w:p"));
    return sect != nullptr ? body_->insert(sect->index_in_parent(), std::move(p)) : body_->append(std::move(p));
}

// Page width minus the left and right margins, with a missing or negative margin counted as 0. For
// example, a w:w of 12240 with 1440 on both sides gives 9360. A missing or non-positive width
// falls back to 8306, the blank document's A4 width less its two 1800 margins.
qint64 WordDocument::text_width_twips() const
{
    const XmlNode* sect = body_->child("w:sectPr");
    const XmlNode* size = sect != nullptr ? sect->child("w:pgSz") : nullptr;
    const XmlNode* margins = sect != nullptr ? sect->child("w:pgMar") : nullptr;
    if (size == nullptr) {
        return 11906 - 3600;
    }
    qint64 width = number_of(size->attribute(QStringLiteral("w:w")));
    if (margins != nullptr) {
        width -= std::max(0LL, number_of(margins->attribute(QStringLiteral("w:left"))))
                 + std::max(0LL, number_of(margins->attribute(QStringLiteral("w:right"))));
    }
    return width > 0 ? width : 11906 - 3600;
}

// Consumes the page. Its relationships are validated and copied and its ids renumbered. This
// document's current body, a page break and the page's blocks are then serialised into one spooled
// piece appended to frozen_, and both bodies are emptied.
bool WordDocument::append_document(WordDocument& page, QString& error)
{
    if (&page == this || !page.root_) {
        error = QStringLiteral("no page document");
        return false;
    }
    // The relationship prefixes are read from the page's root declarations only.
    const QSet<QString> rel_prefixes = prefixes_bound_to(*page.root_, kNsR);
    // The page's own section settings stay behind, with what they refer to.
    std::vector<XmlNode*> elements;
    for (const auto& block : page.body_->children) {
        if (block->kind == XmlNode::Element && !block->is("w:sectPr")) {
            elements.push_back(block.get());
            collect_elements(block.get(), elements);
        }
    }

    // Relationships: every one the page's body refers to is carried over
    // with a new id, and the part behind an internal one is copied under a
    // new name. All are checked before anything changes.
    QStringList referenced;
    // Ids are collected once each, in first-seen order, and empty attribute values are ignored.
    for (XmlNode* e : elements) {
        for (const auto& a : e->attributes) {
            if (is_relationship_attribute(a.first, rel_prefixes) && !a.second.isEmpty() && !referenced.contains(a.second)) {
                referenced.push_back(a.second);
            }
        }
    }
    QVector<Relationship> sources;
    for (const QString& id : referenced) {
        const auto found = std::find_if(page.rels_.cbegin(), page.rels_.cend(), [&](const Relationship& r) { return r.id == id; });
        if (found == page.rels_.cend()) {
            error = QStringLiteral("the page refers to a missing relationship %1").arg(id);
            return false;
        }
        // An internal target resolves against the page's main part and must exist in the page's
        // package; an external one needs no part.
        if (!found->external && !page.package_.parts.contains(Package::resolve(page.main_part_, found->target))) {
            error = QStringLiteral("the page lacks the part of relationship %1").arg(id);
            return false;
        }
        sources.push_back(*found);
    }
    QHash<QString, QString> rel_map;
    // copy_page_parts restores its counters on failure, but the failure is still recorded in
    // lost_, which blocks any later save.
    if (!copy_page_parts(page, sources, rel_map, error)) {
        lost_ = error;
        return false;
    }

    // Ids: drawings and bookmarks get fresh numbers; a bookmark whose name
    // the document already has is dropped, so that names stay unique.
    QSet<QString> taken = frozen_keys_;
    for (const QString& n : bookmark_names_in_tree()) {
        taken.insert(n.toLower());
    }
    QHash<QString, QString> bookmark_map;
    QStringList kept_names;
    std::vector<XmlNode*> dropped;
    for (XmlNode* e : elements) {
        for (auto& a : e->attributes) {
            if (is_relationship_attribute(a.first, rel_prefixes) && rel_map.contains(a.second)) {
                a.second = rel_map.value(a.second);
            }
        }
        // Both w14 ids are removed from every copied element rather than renumbered.
        e->remove_attribute(QStringLiteral("w14:paraId"));
        e->remove_attribute(QStringLiteral("w14:textId"));
        if (e->is("wp:docPr")) {
            e->set_attribute(QStringLiteral("id"), QString::number(next_drawing_id_++));
        } else if (e->is("w:bookmarkStart")) {
            const QString name = e->attribute(QStringLiteral("w:name")).toLower();
            // A start whose name is taken is dropped and never enters bookmark_map, so the end
            // with its old id is dropped in the next loop as well.
            if (taken.contains(name)) {
                dropped.push_back(e);
                continue;
            }
            taken.insert(name);
            kept_names.push_back(e->attribute(QStringLiteral("w:name")));
            const QString id = QString::number(next_bookmark_id_++);
            bookmark_map.insert(e->attribute(QStringLiteral("w:id")), id);
            e->set_attribute(QStringLiteral("w:id"), id);
        }
    }
    // Ends are handled after all starts have been mapped, because an end may come before its start
    // in pre-order; an end with no kept start is dropped.
    for (XmlNode* e : elements) {
        if (e->is("w:bookmarkEnd")) {
            const QString old_id = e->attribute(QStringLiteral("w:id"));
            if (bookmark_map.contains(old_id)) {
                e->set_attribute(QStringLiteral("w:id"), bookmark_map.value(old_id));
            } else {
                dropped.push_back(e);
            }
        }
    }
    // Removal waits until both passes are done, so that the pointers in elements stay valid while
    // they are walked.
    for (XmlNode* e : dropped) {
        e->parent->take(e->index_in_parent());
    }

    // Both become final here: their text is fitted to its places first.
    fit_fixed_places();
    page.fit_fixed_places();
    // The page's cut values and notes move into this document along with its content.
    cut_values_ += page.cut_values_;
    cut_notes_ += page.take_cut_notes();
    // What the document held, the page break, then the page's blocks; the
    // page's section settings stay behind.
    QStringList held_names;
    // held_names collects the bookmarks of the body about to be frozen, so that later pages see
    // those names as taken.
    QByteArray finished = body_text(held_names);
    XmlNode page_break(QStringLiteral("w:p"));
    // The page break is a paragraph holding a single run with <w:br w:type="page"/>.
    page_break.add(QStringLiteral("w:r"))->add(QStringLiteral("w:br"), {{QStringLiteral("w:type"), QStringLiteral("page")}});
    finished += write_xml_fragment(page_break);
    // A table placed on the page right after the break would take the break
    // into its anchor in some readers and lose the new page; an empty
    // paragraph between keeps them apart.
    const auto first = std::find_if(page.body_->children.cbegin(), page.body_->children.cend(),
                                    [](const std::unique_ptr<XmlNode>& b) { return b->kind == XmlNode::Element; });
    if (first != page.body_->children.cend() && (*first)->is("w:tbl")) {
        finished += write_xml_fragment(XmlNode(QStringLiteral("w:p")));
    }
    for (const auto& block : page.body_->children) {
        if (block->kind == XmlNode::Element && !block->is("w:sectPr")) {
            finished += write_xml_fragment(*block);
        }
    }
    // The page's body is emptied entirely, its sectPr included, and its box and table references
    // go with it.
    page.body_->children.clear();
    page.boxes_.clear();
    page.tables_.clear();
    PartPiece piece;
    if (!spool(finished, piece, error)) {
        // The page is gone with its document: saving would leave it out.
        lost_ = error;
        return false;
    }
    // The piece is recorded before the body is cleared, and every kept bookmark name is stored
    // both in lower case for clash checks and as written.
    frozen_.push_back(piece);
    clear_body();
    for (const QStringList* names : {&held_names, &kept_names}) {
        for (const QString& name : *names) {
            frozen_keys_.insert(name.toLower());
            frozen_names_.push_back(name);
        }
    }
    return true;
}

// The body's blocks but its section settings as text, with the names of
// their bookmarks.
QByteArray WordDocument::body_text(QStringList& names) const
{
    QByteArray out;
    for (const auto& block : body_->children) {
        if (block->kind != XmlNode::Element || block->is("w:sectPr")) {
            continue;
        }
        std::vector<XmlNode*> starts;
        if (block->is("w:bookmarkStart")) {
            starts.push_back(block.get());
        }
        block->find_all("w:bookmarkStart", starts);
        for (const XmlNode* s : starts) {
            names.push_back(s->attribute(QStringLiteral("w:name")));
        }
        out += write_xml_fragment(*block);
    }
    return out;
}

// Leaves the body its section settings only; boxes and tables in what went
// are final from now on.
void WordDocument::clear_body()
{
    std::vector<std::unique_ptr<XmlNode>> kept;
    for (auto& block : body_->children) {
        if (block->is("w:sectPr")) {
            kept.push_back(std::move(block));
        }
    }
    body_->children.clear();
    for (auto& block : kept) {
        body_->append(std::move(block));
    }
    for (TextPlace& box : boxes_) {
        box.holder = nullptr;
    }
    for (TableRef& table : tables_) {
        table.table = nullptr;
        table.anchor = nullptr;
        table.cells.clear();
    }
}

// Reserves a new relationship id for each source and spools each internal part under a fresh name.
// Only after every spool has succeeded does it register the parts, their content types and the
// relationships, and fill rel_map from old id to new id.
bool WordDocument::copy_page_parts(const WordDocument& page, const QVector<Relationship>& sources,
                                   QHash<QString, QString>& rel_map, QString& error)
{
    // Every part is spooled before anything changes, so that a full disk
    // leaves the document's own content as it was.
    struct Copied {
        QString source;
        QString name;
        bool numbered = false;  // named by new_media_name
        PartPiece piece;
    };
    // For example, a main part of word/document.xml gives "/word", against which relative targets
    // are computed.
    const QString main_folder = QStringLiteral("/") + QFileInfo(main_part_).path();
    // new_rel_id and new_media_name advance these counters, so they are saved here for restoring
    // when a spool fails.
    const long long highest = highest_rel_;
    const int media = next_media_;
    QVector<Relationship> copies;
    QVector<Copied> parts;
    QSet<QString> names;
    for (const Relationship& source : sources) {
        Relationship copy = source;
        copy.id = new_rel_id();
        if (!source.external) {
            Copied part;
            part.source = Package::resolve(page.main_part_, source.target);
            const QFileInfo info(part.source);
            const QString suffix = info.suffix().toLower();
            part.numbered = source.type == kRelImage;
            part.name = part.numbered ? new_media_name(suffix) : QString();
            // An image keeps its imageN name unless that name is taken. Any other part starts with
            // an empty name and so always gets a numbered suffix: word/charts/chart1.xml becomes
            // word/charts/chart1_1.xml, or chart1_2.xml when _1 is taken by this package or by an
            // earlier copy in this call.
            for (int n = 1; part.name.isEmpty() || package_.has_part(part.name) || names.contains(part.name); ++n) {
                part.name = info.path() + QStringLiteral("/") + info.completeBaseName() + QStringLiteral("_%1.").arg(n)
                            + suffix;
            }
            if (!spool(page.package_.parts.value(part.source), part.piece, error)) {
                highest_rel_ = highest;
                next_media_ = media;
                return false;
            }
            names.insert(part.name);
            // For example, "/word" and word/media/image3.png give the target media/image3.png.
            copy.target = QDir(main_folder).relativeFilePath(QStringLiteral("/") + part.name);
            parts.push_back(part);
        }
        copies.push_back(copy);
        rel_map.insert(source.id, copy.id);
    }
    // Image copies go to the spooled lists and other parts become single-piece pieced parts. A
    // part takes the page's override type when it has one; otherwise the page's default for the
    // suffix is added, but only when this package has no default of its own.
    for (const Copied& part : parts) {
        if (part.numbered) {
            package_.spooled_names.append(part.name);
            package_.spooled_pieces.push_back(part.piece);
        } else {
            package_.pieced.insert(part.name, {part.piece});
        }
        const QString suffix = QFileInfo(part.name).suffix().toLower();
        if (page.package_.override_types.contains(part.source)) {
            package_.override_types.insert(part.name, page.package_.override_types.value(part.source));
        } else if (!package_.default_types.contains(suffix) && page.package_.default_types.contains(suffix)) {
            package_.default_types.insert(suffix, page.package_.default_types.value(suffix));
        }
    }
    // External relationships join rels_ at once. Internal ones are held as triples in
    // appended_rels_, which save adds to the written relationships.
    for (const Relationship& copy : copies) {
        if (copy.external) {
            rels_.push_back(copy);
        } else {
            appended_rels_.append(copy.id);
            appended_rels_.append(copy.type);
            appended_rels_.append(copy.target);
        }
    }
    return true;
}

}  // namespace office::detail
