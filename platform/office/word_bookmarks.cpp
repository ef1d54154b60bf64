// Bookmarks: adding them, and replacing what they hold.
#include "word_document.h"

#include "ooxml_names.h"

#include <algorithm>

namespace office::detail {

namespace {

// Collects into out every element of that name under node, by the node's find_all. The callers
// here always pass body_, so bookmarks in other parts of the package are never searched.
void find_bookmarks(XmlNode* node, const char* name, std::vector<XmlNode*>& out)
{
    node->find_all(name, out);
}

// Builds one bookmark marker. A start and its end carry the same w:id, and only the start carries
// w:name: an empty bookmark_name leaves the attribute off, which is how the ends are made. The
// node is returned raw and each caller wraps it in a unique_ptr at once.
XmlNode* make_marker(const char* name, const QString& id, const QString& bookmark_name)
{
    auto* node = new XmlNode(QLatin1String(name));
    node->set_attribute(QStringLiteral("w:id"), id);
    if (!bookmark_name.isEmpty()) {
        node->set_attribute(QStringLiteral("w:name"), bookmark_name);
    }
    return node;
}

// Content between two markers that replacing a bookmark removes: runs and
// what wraps runs, but not the markers of other bookmarks or properties.
bool removable(const XmlNode& node)
{
    // Text and other non-element nodes are kept. So are the markers of every bookmark, comment
    // range starts and ends, and the paragraph properties, so that other bookmarks, comment
    // anchors and the paragraph's look survive a replacement.
    return node.kind == XmlNode::Element && !node.is("w:bookmarkStart") && !node.is("w:bookmarkEnd")
           && !node.is("w:pPr") && !node.name.startsWith(QLatin1String("w:commentRange"));
}

// Removes the removable children in the half-open range [from, to).
void remove_removable(XmlNode* parent, std::size_t from, std::size_t to)
{
    // Walks downward so that take(i) only shifts children already visited. For from=2 and to=5, it
    // visits 4, 3 and 2.
    for (std::size_t i = to; i-- > from;) {
        if (removable(*parent->children[i])) {
            parent->take(i);
        }
    }
}

// Looks for the first run in [from, to) that has w:rPr, and returns that rPr. If there is none, it
// falls back to the paragraph mark's rPr inside w:pPr, and returns nullptr if that is missing too.
// The upper bound is also clipped to the paragraph's size.
const XmlNode* run_properties_near(const XmlNode* paragraph, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to && i < paragraph->children.size(); ++i) {
        const XmlNode* c = paragraph->children[i].get();
        if (c->is("w:r") && c->child("w:rPr") != nullptr) {
            return c->child("w:rPr");
        }
    }
    const XmlNode* ppr = paragraph->child("w:pPr");
    return ppr != nullptr ? ppr->child("w:rPr") : nullptr;
}

}  // namespace

QStringList WordDocument::bookmark_names() const
{
    // Frozen names come first, then the names in the tree, and duplicates between the two lists
    // are not removed.
    return frozen_names_ + bookmark_names_in_tree();
}

// Reads only bookmarkStart elements, in the order find_all yields them. Each start gives its
// w:name, so a bookmark counts once however its end is placed.
QStringList WordDocument::bookmark_names_in_tree() const
{
    std::vector<XmlNode*> starts;
    find_bookmarks(body_, "w:bookmarkStart", starts);
    QStringList names;
    for (const XmlNode* s : starts) {
        names.push_back(s->attribute(QStringLiteral("w:name")));
    }
    return names;
}

bool WordDocument::has_bookmark(const QString& name) const
{
    return find_bookmark_start(name) != nullptr;
}

XmlNode* WordDocument::find_bookmark_start(const QString& name) const
{
    // An empty name returns at once, so a start with an empty w:name is never matched.
    if (name.isEmpty()) {
        return nullptr;
    }
    std::vector<XmlNode*> starts;
    find_bookmarks(body_, "w:bookmarkStart", starts);
    // The first start that matches wins, even when several names differ only in case.
    for (XmlNode* s : starts) {
        // Bookmark names compare without regard to case, as the format's
        // readers treat them.
        if (s->attribute(QStringLiteral("w:name")).compare(name, Qt::CaseInsensitive) == 0) {
            return s;
        }
    }
    return nullptr;
}

// Ends are matched by exact string comparison of w:id. The first end with that id is returned, and
// nullptr if there is none.
XmlNode* WordDocument::find_bookmark_end(const QString& id) const
{
    std::vector<XmlNode*> ends;
    find_bookmarks(body_, "w:bookmarkEnd", ends);
    for (XmlNode* e : ends) {
        if (e->attribute(QStringLiteral("w:id")) == id) {
            return e;
        }
    }
    return nullptr;
}

// A name must be 1 to kMaxBookmarkName characters long, start with a letter, and hold only
// letters, digits and _. For example, "Total_2" passes, "2nd" fails the first test, and "a-b"
// fails the second. On refusal, error is set and false is returned.
bool WordDocument::valid_new_bookmark(const QString& name, QString& error) const
{
    if (name.isEmpty() || name.size() > kMaxBookmarkName || !name.at(0).isLetter()) {
        error = QStringLiteral("bookmark name \"%1\" refused: 1 to %2 characters, starting with a letter")
                    .arg(name).arg(kMaxBookmarkName);
        return false;
    }
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_')) {
            error = QStringLiteral("bookmark name \"%1\" refused: letters, digits and _ only").arg(name);
            return false;
        }
    }
    // Names already in the tree are compared without case by has_bookmark. Frozen names are looked
    // up by their lowercase form, so frozen_keys_ must hold lowercase keys for this test to match.
    if (has_bookmark(name) || frozen_keys_.contains(name.toLower())) {
        error = QStringLiteral("the document already has a bookmark \"%1\"").arg(name);
        return false;
    }
    return true;
}

bool WordDocument::add_bookmark_here(TextPlace& place, const QString& name, QString& error)
{
    if (!valid_new_bookmark(name, error)) {
        return false;
    }
    // The id is drawn only after validation, so a refused name uses up no id.
    const QString id = QString::number(next_bookmark_id_++);
    XmlNode* paragraph = last_paragraph(place.holder);
    // Start and end go to the tail of the holder's last paragraph back to back, so the bookmark
    // marks a point after the text there. Text appended later lands after the end marker.
    paragraph->append(std::unique_ptr<XmlNode>(make_marker("w:bookmarkStart", id, name)));
    paragraph->append(std::unique_ptr<XmlNode>(make_marker("w:bookmarkEnd", id, QString())));
    return true;
}

bool WordDocument::bookmark_all(TextPlace& place, const QString& name, QString& error)
{
    if (!valid_new_bookmark(name, error)) {
        return false;
    }
    // Spans everything the holder has: the start goes at the head of its first paragraph and the
    // end at the tail of its last paragraph.
    const QString id = QString::number(next_bookmark_id_++);
    XmlNode* first = nullptr;
    for (const auto& c : place.holder->children) {
        if (c->is("w:p")) {
            first = c.get();
            break;
        }
    }
    if (first == nullptr) {
        // No paragraph among the holder's direct children: last_paragraph supplies the one both
        // markers go into.
        first = last_paragraph(place.holder);
    }
    // w:pPr must stay the first child of a paragraph, so the start goes after it when it is
    // present.
    const std::size_t at = first->child("w:pPr") != nullptr ? 1 : 0;
    first->insert(at, std::unique_ptr<XmlNode>(make_marker("w:bookmarkStart", id, name)));
    last_paragraph(place.holder)->append(std::unique_ptr<XmlNode>(make_marker("w:bookmarkEnd", id, QString())));
    return true;
}

bool WordDocument::set_bookmark_text(const QString& name, const QString& text, QString& error)
{
    XmlNode* start = find_bookmark_start(name);
    if (start == nullptr) {
        error = QStringLiteral("no bookmark \"%1\"").arg(name);
        return false;
    }
    // The new text takes the look of the text it replaces.
    const XmlNode* rpr = nullptr;
    // Only a start inside a paragraph has runs after it to borrow a look from. A start between
    // blocks leaves rpr null, and the new run gets no properties.
    if (start->parent->is("w:p")) {
        const std::size_t at = start->index_in_parent();
        rpr = run_properties_near(start->parent, at + 1, start->parent->children.size());
    }
    // make_text_run copies rpr while building its argument, before replace_bookmark_content
    // removes the run rpr may point into.
    return replace_bookmark_content(name, make_text_run(text, rpr), error);
}

bool WordDocument::set_bookmark_picture(const QString& name, const QString& path, QString& error)
{
    XmlNode* start = find_bookmark_start(name);
    if (start == nullptr) {
        error = QStringLiteral("no bookmark \"%1\"").arg(name);
        return false;
    }
    Picture picture;
    // The picture is embedded before the bookmark content is touched, so a picture that cannot be
    // read leaves the bookmark as it was.
    if (!embed_picture(path, picture, error)) {
        return false;
    }
    qint64 cx = 0;
    qint64 cy = 0;
    // Bounds the picture by the drawing or cell that holds the start, or else by the body's text
    // width. A zero bound means the picture is not limited in that direction.
    room_at(start, cx, cy);
    return replace_bookmark_content(name, make_picture_run(picture, cx, cy), error);
}

// The callers have already found the start, so start is not checked for null here. The new run
// always goes right after the start marker.
bool WordDocument::replace_bookmark_content(const QString& name, std::unique_ptr<XmlNode> run, QString& error)
{
    XmlNode* start = find_bookmark_start(name);
    XmlNode* end = find_bookmark_end(start->attribute(QStringLiteral("w:id")));
    XmlNode* parent = start->parent;
    if (parent->is("w:p")) {
        const std::size_t s = start->index_in_parent();
        // Start and end in one paragraph: everything removable between them goes.
        if (end != nullptr && end->parent == parent) {
            remove_removable(parent, s + 1, end->index_in_parent());
        } else if (end != nullptr && end->parent->is("w:p") && end->parent->parent == parent->parent) {
            // Across paragraphs of one block: the tail of the first, the
            // blocks between and the head of the last go.
            XmlNode* last = end->parent;
            remove_removable(last, 0, end->index_in_parent());
            const std::size_t first_block = parent->index_in_parent();
            const std::size_t last_block = last->index_in_parent();
            remove_removable(parent->parent, first_block + 1, last_block);
            // The head of the last paragraph goes first, then the blocks between, then the tail of
            // the first paragraph. The first two steps do not change parent's children, so s stays
            // valid for the last step. Paragraphs and tables between the two are removed, but
            // block-level bookmark markers between them stay.
            remove_removable(parent, s + 1, parent->children.size());
        }
        // An end that is missing, or placed in another block, removes nothing, and the run is only
        // inserted.
        parent->insert(start->index_in_parent() + 1, std::move(run));
        return true;
    }
    // A bookmark between blocks marks the paragraph that follows it.
    const std::size_t s = start->index_in_parent();
    // Markers of other bookmarks directly after the start are skipped. Any other block, such as a
    // table, ends the search.
    for (std::size_t i = s + 1; i < parent->children.size(); ++i) {
        XmlNode* block = parent->children[i].get();
        if (block->is("w:p")) {
            // The run goes to the head of that paragraph, after its w:pPr if it has one. Its old
            // content is kept.
            block->insert(block->child("w:pPr") != nullptr ? 1 : 0, std::move(run));
            return true;
        }
        if (!block->is("w:bookmarkStart") && !block->is("w:bookmarkEnd")) {
            break;
        }
    }
    // No paragraph follows, but the parent may hold paragraphs: a new paragraph holding the run is
    // placed right after the start.
    if (parent->is("w:body") || parent->is("w:tc") || parent->is("w:txbxContent")) {
        auto paragraph = std::make_unique<XmlNode>(QStringLiteral("w:p"));
        paragraph->append(std::move(run));
        parent->insert(s + 1, std::move(paragraph));
        return true;
    }
    // No node has been changed when this error is returned.
    error = QStringLiteral("bookmark \"%1\" sits where no text can go").arg(name);
    return false;
}

// Gives the room a picture placed at node may fill, in EMU, with 0 meaning unbounded. The nearest
// drawing or table cell among node's ancestors decides.
void WordDocument::room_at(const XmlNode* node, qint64& cx, qint64& cy) const
{
    cx = 0;
    cy = 0;
    for (const XmlNode* p = node->parent; p != nullptr; p = p->parent) {
        // Inside a drawing, the drawing's own extent bounds both directions. Without wp:extent,
        // both stay 0.
        if (p->is("wp:anchor") || p->is("wp:inline")) {
            if (const XmlNode* extent = p->child("wp:extent")) {
                cx = extent->attribute(QStringLiteral("cx")).toLongLong();
                cy = extent->attribute(QStringLiteral("cy")).toLongLong();
            }
            return;
        }
        if (p->is("w:tc")) {
            const XmlNode* tcpr = p->child("w:tcPr");
            const XmlNode* width = tcpr != nullptr ? tcpr->child("w:tcW") : nullptr;
            // Only a width given in twips (dxa) is used. Any other width type leaves cx at 0.
            if (width != nullptr && width->attribute(QStringLiteral("w:type")) == QLatin1String("dxa")) {
                // Less the cell's margins, the table's or the usual 108 twips a side.
                const XmlNode* table = p->parent != nullptr ? p->parent->parent : nullptr;
                const XmlNode* tblpr = table != nullptr ? table->child("w:tblPr") : nullptr;
                const XmlNode* margins = tblpr != nullptr ? tblpr->child("w:tblCellMar") : nullptr;
                qint64 sides = 0;
                for (const char* side : {"w:left", "w:right"}) {
                    const XmlNode* m = margins != nullptr ? margins->child(side) : nullptr;
                    sides += m != nullptr ? m->attribute(QStringLiteral("w:w")).toLongLong() : 108;
                }
                // max keeps the width at least one twip when the margins exceed the cell width.
                cx = std::max<qint64>(1, width->attribute(QStringLiteral("w:w")).toLongLong() - sides) * kEmuPerTwip;
            }
            const XmlNode* tr = p->parent;
            const XmlNode* trpr = tr != nullptr ? tr->child("w:trPr") : nullptr;
            const XmlNode* height = trpr != nullptr ? trpr->child("w:trHeight") : nullptr;
            // Only an exact row height bounds the picture. An "atLeast" row grows, so cy stays 0.
            if (height != nullptr && height->attribute(QStringLiteral("w:hRule")) == QLatin1String("exact")) {
                cy = height->attribute(QStringLiteral("w:val")).toLongLong() * kEmuPerTwip;
            }
            return;
        }
    }
    // Neither a drawing nor a cell encloses the node: the width is the body's text width, and cy
    // stays 0.
    cx = text_width_twips() * kEmuPerTwip;
}

}  // namespace office::detail
