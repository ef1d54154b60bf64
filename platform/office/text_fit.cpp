// Text in a place of fixed size, a text box that does not grow or a cell of
// a row of exact height, is made to fit that place: readers wrap it, and
// when the wrapped text is too tall for the place it is set in smaller type,
// down to kMinFitHalfPoints. What still does not fit at that size is cut and
// ends with an ellipsis; each cut is noted and counted (cut_values), so that
// nothing is printed over the places around it nor clipped unseen.
//
// The measure is the document's, not one reader's: widths are estimated per
// character, in its run's face, from the widest common fonts (text_width.cpp)
// and lines are counted a little taller than readers set them, so that every
// reader finds the text inside.
#include "word_document.h"

#include "ooxml_names.h"
#include "text_width.h"

#include <QChar>

#include <algorithm>
#include <cmath>

namespace office::detail {

namespace {

constexpr int kMinFitHalfPoints = 16;  // 8 points: accents stay clear of the lines around them
// Single line spacing as readers set it for the usual Latin and CJK fonts.
constexpr double kLineFactor = 1.32;
const QString kEllipsis = QStringLiteral("\u2026");

bool breaks_around(QChar c)
{
    return c.unicode() >= 0x2E80;
}

struct Atom {
    XmlNode* node = nullptr;  // the text node of a w:t, or a w:br / w:tab element
    int index = 0;            // the character's place in the text node
    QChar c;
    int half_points = 0;
    bool line_break = false;
    int paragraph = 0;
    bool bold = false;
    bool italic = false;
    double em = 0.0;  // the character's width in ems in its run's face
};

struct Paragraph {
    XmlNode* node = nullptr;
    int mark_half_points = 0;
    double before = 0.0;  // points
    double after = 0.0;
    double line = 1.0;    // line spacing as a multiple of single
};

struct Place {
    XmlNode* holder = nullptr;
    double width = 0.0;  // points
    double height = 0.0;
    std::vector<Paragraph> paragraphs;
    std::vector<Atom> atoms;
};

// Whether a run's toggle property (w:b, w:i) is on.
bool toggled(const XmlNode* rpr, const char* name)
{
    const XmlNode* toggle = rpr != nullptr ? rpr->child(name) : nullptr;
    if (toggle == nullptr) {
        return false;
    }
    const QString value = toggle->attribute(QStringLiteral("w:val"));
    return value != QLatin1String("0") && value != QLatin1String("false") && value != QLatin1String("off");
}

int half_points_of(const XmlNode* rpr, int fallback)
{
    const XmlNode* sz = rpr != nullptr ? rpr->child("w:sz") : nullptr;
    const int value = sz != nullptr ? sz->attribute(QStringLiteral("w:val")).toInt() : 0;
    return value > 0 ? value : fallback;
}

int scaled(int half_points, double scale)
{
    return std::max(1, static_cast<int>(std::floor(half_points * scale + 1e-9)));
}

// Height in points of the place's text at scale, with only the first keep
// atoms (all when keep < 0) followed by an ellipsis.
double text_height(const Place& place, double scale, int keep)
{
    const int count = keep < 0 ? static_cast<int>(place.atoms.size()) : keep;
    const int last_paragraph = keep < 0 || place.atoms.empty()
                                   ? static_cast<int>(place.paragraphs.size()) - 1
                                   : place.atoms[std::min<int>(keep, static_cast<int>(place.atoms.size()) - 1)].paragraph;
    double height = 0.0;
    int a = 0;
    for (int p = 0; p <= last_paragraph; ++p) {
        const Paragraph& paragraph = place.paragraphs[p];
        int tallest = scaled(paragraph.mark_half_points, scale);
        int lines = 1;
        double x = 0.0;
        double word = 0.0;
        auto place_char = [&](QChar c, double em, int half_points) {
            const double w = em * half_points / 2.0;
            tallest = std::max(tallest, half_points);
            if (c == QLatin1Char(' ')) {
                x += w;  // a space may hang past the edge
                word = 0.0;
                return;
            }
            if (breaks_around(c)) {
                word = 0.0;
            }
            if (x + w > place.width && x > 0.0) {
                ++lines;
                // The word moves down whole when it fits a line, else it
                // breaks where the line ends.
                x = word > 0.0 && word < x && word + w <= place.width ? word : 0.0;
                word = x;
            }
            x += w;
            word += w;
            if (breaks_around(c) || c == QLatin1Char('-') || c == QLatin1Char('/')) {
                word = 0.0;
            }
        };
        for (; a < count && place.atoms[a].paragraph == p; ++a) {
            const Atom& atom = place.atoms[a];
            const int half_points = scaled(atom.half_points, scale);
            if (atom.line_break) {
                tallest = std::max(tallest, half_points);
                ++lines;
                x = 0.0;
                word = 0.0;
            } else {
                place_char(atom.c, atom.em, half_points);
            }
        }
        if (keep >= 0 && p == last_paragraph) {
            const Atom& last = place.atoms[std::max(count, 1) - 1];
            const int half_points = count > 0 ? scaled(last.half_points, scale) : tallest;
            place_char(kEllipsis.at(0), em_width(kEllipsis.at(0), last.bold, last.italic), half_points);
        }
        while (a < static_cast<int>(place.atoms.size()) && place.atoms[a].paragraph == p) {
            ++a;
        }
        height += paragraph.before + paragraph.after + lines * kLineFactor * paragraph.line * tallest / 2.0;
    }
    return height;
}

QString text_of_atoms(const Place& place)
{
    QString text;
    for (const Atom& atom : place.atoms) {
        text += atom.line_break ? QChar(QLatin1Char('\n')) : atom.c;
    }
    return text;
}

void set_size(XmlNode* rpr, int half_points)
{
    for (const char* name : {"w:sz", "w:szCs"}) {
        XmlNode* sz = rpr->child(name);
        if (sz == nullptr) {
            // w:sz and w:szCs sit before w:highlight, w:u and what follows them.
            std::size_t at = rpr->children.size();
            for (std::size_t i = 0; i < rpr->children.size(); ++i) {
                const XmlNode* c = rpr->children[i].get();
                if (c->is("w:highlight") || c->is("w:u") || c->is("w:effect") || c->is("w:bdr") || c->is("w:shd")
                    || c->is("w:fitText") || c->is("w:vertAlign") || c->is("w:rtl") || c->is("w:cs") || c->is("w:em")
                    || c->is("w:lang") || c->is("w:eastAsianLayout") || c->is("w:specVanish") || c->is("w:oMath")
                    || (std::string(name) == "w:sz" && c->is("w:szCs"))) {
                    at = i;
                    break;
                }
            }
            sz = rpr->insert(at, std::make_unique<XmlNode>(QLatin1String(name)));
        }
        sz->set_attribute(QStringLiteral("w:val"), QString::number(half_points));
    }
}

XmlNode* leading_properties(XmlNode* parent, const char* name)
{
    if (XmlNode* found = parent->child(name)) {
        return found;
    }
    return parent->insert(0, std::make_unique<XmlNode>(QLatin1String(name)));
}

void apply_scale(Place& place, double scale, int default_half_points)
{
    for (Paragraph& paragraph : place.paragraphs) {
        std::vector<XmlNode*> runs;
        paragraph.node->find_all("w:r", runs);
        for (XmlNode* run : runs) {
            XmlNode* rpr = leading_properties(run, "w:rPr");
            set_size(rpr, scaled(half_points_of(rpr, default_half_points), scale));
        }
        XmlNode* ppr = leading_properties(paragraph.node, "w:pPr");
        XmlNode* mark = ppr->child("w:rPr");
        if (mark == nullptr) {
            // The mark's properties come after the other paragraph properties
            // but before a section break or a change record.
            std::size_t at = ppr->children.size();
            for (std::size_t i = 0; i < ppr->children.size(); ++i) {
                if (ppr->children[i]->is("w:sectPr") || ppr->children[i]->is("w:pPrChange")) {
                    at = i;
                    break;
                }
            }
            mark = ppr->insert(at, std::make_unique<XmlNode>(QStringLiteral("w:rPr")));
        }
        set_size(mark, scaled(paragraph.mark_half_points, scale));
    }
}

// Keeps the first keep atoms, then an ellipsis; paragraphs after the cut go,
// their bookmark marks moved to the end of the cut paragraph.
void cut_after(Place& place, int keep)
{
    if (place.atoms.empty()) {
        return;
    }
    const int first = std::clamp<int>(keep, 0, static_cast<int>(place.atoms.size()) - 1);
    const Atom& at = place.atoms[first];
    XmlNode* cut_paragraph = place.paragraphs[at.paragraph].node;
    std::vector<XmlNode*> remove;
    if (at.node->kind == XmlNode::Text) {
        at.node->name = at.node->name.left(at.index) + kEllipsis;
    } else {
        // A line break or tab gives its place to the ellipsis.
        at.node->name = QStringLiteral("w:t");
        at.node->attributes = {{QStringLiteral("xml:space"), QStringLiteral("preserve")}};
        at.node->add_text(kEllipsis);
    }
    for (int i = first + 1; i < static_cast<int>(place.atoms.size()); ++i) {
        const Atom& atom = place.atoms[i];
        if (atom.paragraph != at.paragraph) {
            break;
        }
        if (atom.node->kind == XmlNode::Element) {
            remove.push_back(atom.node);
        } else if (atom.node != at.node) {
            atom.node->name.clear();
        }
    }
    for (XmlNode* node : remove) {
        node->parent->take(node->index_in_parent());
    }
    for (std::size_t p = at.paragraph + 1; p < place.paragraphs.size(); ++p) {
        XmlNode* paragraph = place.paragraphs[p].node;
        std::vector<XmlNode*> marks;
        for (const char* name : {"w:bookmarkStart", "w:bookmarkEnd"}) {
            paragraph->find_all(name, marks);
        }
        for (XmlNode* m : marks) {
            cut_paragraph->append(m->parent->take(m->index_in_parent()));
        }
        paragraph->parent->take(paragraph->index_in_parent());
    }
}

double twips_attribute(const XmlNode* node, const char* attribute, double fallback)
{
    if (node == nullptr || !node->has_attribute(QLatin1String(attribute))) {
        return fallback;
    }
    return node->attribute(QLatin1String(attribute)).toDouble() / 20.0;
}

}  // namespace

void WordDocument::read_text_defaults()
{
    default_half_points_ = 20;
    default_spacing_ = TextSpacing();
    QString styles;
    for (const Relationship& r : rels_) {
        if (r.type == kRelStyles && !r.external) {
            styles = Package::resolve(main_part_, r.target);
        }
    }
    std::unique_ptr<XmlNode> root;
    QString error;
    if (styles.isEmpty() || !package_.parts.contains(styles) || !parse_xml(package_.parts.value(styles), root, error)) {
        return;
    }
    const XmlNode* defaults = root->child("w:docDefaults");
    const XmlNode* rpr_default = defaults != nullptr ? defaults->child("w:rPrDefault") : nullptr;
    default_half_points_ = half_points_of(rpr_default != nullptr ? rpr_default->child("w:rPr") : nullptr, 20);
    const XmlNode* ppr_default = defaults != nullptr ? defaults->child("w:pPrDefault") : nullptr;
    const XmlNode* ppr = ppr_default != nullptr ? ppr_default->child("w:pPr") : nullptr;
    read_spacing(ppr != nullptr ? ppr->child("w:spacing") : nullptr, default_spacing_);
}

void WordDocument::read_spacing(const XmlNode* spacing, TextSpacing& out)
{
    if (spacing == nullptr) {
        return;
    }
    out.before = twips_attribute(spacing, "w:before", out.before);
    out.after = twips_attribute(spacing, "w:after", out.after);
    if (spacing->has_attribute(QStringLiteral("w:line"))) {
        const double line = spacing->attribute(QStringLiteral("w:line")).toDouble();
        const QString rule = spacing->attribute(QStringLiteral("w:lineRule"));
        // auto: 240ths of a line; exact and atLeast: twips, as lines of the default size.
        out.line = rule.isEmpty() || rule == QLatin1String("auto")
                       ? std::max(1.0, line / 240.0)
                       : std::max(1.0, line / 20.0 / (kLineFactor * default_half_points_ / 2.0));
    }
}

int WordDocument::fit_fixed_places()
{
    std::vector<Place> places;
    std::vector<XmlNode*> shapes;
    body_->find_all("wps:wsp", shapes);
    for (XmlNode* shape : shapes) {
        const XmlNode* body_pr = shape->child("wps:bodyPr");
        XmlNode* txbx = shape->child("wps:txbx");
        XmlNode* content = txbx != nullptr ? txbx->child("w:txbxContent") : nullptr;
        const XmlNode* anchor = shape->ancestor("wp:anchor");
        const XmlNode* extent = anchor != nullptr ? anchor->child("wp:extent") : nullptr;
        if (content == nullptr || extent == nullptr || (body_pr != nullptr && body_pr->child("a:spAutoFit") != nullptr)) {
            continue;
        }
        auto inset = [&](const char* name, double fallback) {
            return body_pr != nullptr && body_pr->has_attribute(QLatin1String(name))
                       ? body_pr->attribute(QLatin1String(name)).toDouble() / kEmuPerPoint
                       : fallback;
        };
        Place place;
        place.holder = content;
        place.width = extent->attribute(QStringLiteral("cx")).toDouble() / kEmuPerPoint - inset("lIns", 7.2) - inset("rIns", 7.2);
        place.height = extent->attribute(QStringLiteral("cy")).toDouble() / kEmuPerPoint - inset("tIns", 3.6) - inset("bIns", 3.6);
        places.push_back(std::move(place));
    }
    std::vector<XmlNode*> cells;
    body_->find_all("w:tc", cells);
    for (XmlNode* cell : cells) {
        const XmlNode* row = cell->parent;
        const XmlNode* trpr = row != nullptr ? row->child("w:trPr") : nullptr;
        const XmlNode* height = trpr != nullptr ? trpr->child("w:trHeight") : nullptr;
        const XmlNode* tcpr = cell->child("w:tcPr");
        const XmlNode* width = tcpr != nullptr ? tcpr->child("w:tcW") : nullptr;
        if (height == nullptr || height->attribute(QStringLiteral("w:hRule")) != QLatin1String("exact") || width == nullptr
            || width->attribute(QStringLiteral("w:type")) != QLatin1String("dxa")) {
            continue;
        }
        // Cell margins: the cell's own, else the table's, else the usual 5.4 points a side.
        const XmlNode* table = row->parent;
        const XmlNode* tblpr = table != nullptr ? table->child("w:tblPr") : nullptr;
        const XmlNode* table_margins = tblpr != nullptr ? tblpr->child("w:tblCellMar") : nullptr;
        const XmlNode* cell_margins = tcpr->child("w:tcMar");
        auto margin = [&](const char* side, const char* other_name, double fallback) {
            for (const XmlNode* set : {cell_margins, table_margins}) {
                const XmlNode* m = set != nullptr ? (set->child(side) != nullptr ? set->child(side) : set->child(other_name)) : nullptr;
                if (m != nullptr) {
                    return twips_attribute(m, "w:w", fallback);
                }
            }
            return fallback;
        };
        Place place;
        place.holder = cell;
        place.width = width->attribute(QStringLiteral("w:w")).toDouble() / 20.0 - margin("w:left", "w:start", 5.4)
                      - margin("w:right", "w:end", 5.4);
        place.height = height->attribute(QStringLiteral("w:val")).toDouble() / 20.0 - margin("w:top", "w:top", 0.0)
                       - margin("w:bottom", "w:bottom", 0.0);
        places.push_back(std::move(place));
    }

    int cuts = 0;
    for (Place& place : places) {
        std::vector<XmlNode*> inner;
        place.holder->find_all("w:drawing", inner);
        place.holder->find_all("w:tbl", inner);
        place.holder->find_all("w:txbxContent", inner);
        if (!inner.empty()) {
            continue;  // pictures are scaled to their place when they are put in
        }
        for (const auto& c : place.holder->children) {
            if (!c->is("w:p")) {
                continue;
            }
            Paragraph paragraph;
            paragraph.node = c.get();
            const XmlNode* ppr = c->child("w:pPr");
            paragraph.mark_half_points = half_points_of(ppr != nullptr ? ppr->child("w:rPr") : nullptr, default_half_points_);
            TextSpacing spacing = default_spacing_;
            read_spacing(ppr != nullptr ? ppr->child("w:spacing") : nullptr, spacing);
            paragraph.before = spacing.before;
            paragraph.after = spacing.after;
            paragraph.line = spacing.line;
            const int number = static_cast<int>(place.paragraphs.size());
            std::vector<XmlNode*> runs;
            c->find_all("w:r", runs);
            for (XmlNode* run : runs) {
                const XmlNode* rpr = run->child("w:rPr");
                Atom atom;
                atom.half_points = half_points_of(rpr, default_half_points_);
                atom.paragraph = number;
                atom.bold = toggled(rpr, "w:b");
                atom.italic = toggled(rpr, "w:i");
                auto add = [&](XmlNode* node, int index, QChar c, bool line_break) {
                    atom.node = node;
                    atom.index = index;
                    atom.c = c;
                    atom.line_break = line_break;
                    atom.em = line_break ? 0.0 : em_width(c, atom.bold, atom.italic);
                    place.atoms.push_back(atom);
                };
                for (const auto& piece : run->children) {
                    if (piece->is("w:t") && !piece->children.empty() && piece->children.front()->kind == XmlNode::Text) {
                        XmlNode* text = piece->children.front().get();
                        for (int i = 0; i < text->name.size(); ++i) {
                            add(text, i, text->name.at(i), false);
                        }
                    } else if (piece->is("w:br") || piece->is("w:cr")) {
                        add(piece.get(), 0, QChar(), true);
                    } else if (piece->is("w:tab")) {
                        add(piece.get(), 0, QChar(QLatin1Char('M')), false);
                    }
                }
            }
            place.paragraphs.push_back(paragraph);
        }
        if (place.atoms.empty() || place.width <= 0.0 || place.height <= 0.0) {
            continue;
        }
        if (text_height(place, 1.0, -1) <= place.height) {
            continue;
        }
        // Smaller type, in half points of the smallest text, down to the minimum.
        int smallest = place.paragraphs.front().mark_half_points;
        for (const Atom& atom : place.atoms) {
            smallest = std::min(smallest, atom.half_points);
        }
        double scale = 1.0;
        bool fits = false;
        for (int target = smallest - 1; target >= kMinFitHalfPoints; --target) {
            scale = static_cast<double>(target) / smallest;
            if (text_height(place, scale, -1) <= place.height) {
                fits = true;
                break;
            }
        }
        if (smallest > kMinFitHalfPoints && !fits) {
            scale = static_cast<double>(kMinFitHalfPoints) / smallest;
        }
        if (scale < 1.0) {
            apply_scale(place, scale, default_half_points_);
        }
        if (fits) {
            continue;
        }
        // The longest beginning that fits with the ellipsis.
        int low = 0;
        int high = static_cast<int>(place.atoms.size()) - 1;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (text_height(place, scale, middle) <= place.height) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        const QString whole = text_of_atoms(place);
        cut_notes_.push_back(QStringLiteral("a value is too long for its place (%1 x %2 pt) even at %3 pt: "
                                            "cut after %4 of %5 characters: %6")
                                 .arg(place.width, 0, 'f', 0)
                                 .arg(place.height, 0, 'f', 0)
                                 .arg(kMinFitHalfPoints / 2)
                                 .arg(low)
                                 .arg(whole.size())
                                 .arg(whole));
        cut_after(place, low);
        ++cuts;
    }
    cut_values_ += cuts;
    return cuts;
}

}  // namespace office::detail
