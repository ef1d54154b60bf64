/*
 * Keeps a data mark: a box of text, either typed or parsed into entries whose field values come
 * from the report, and sizes it to its shown text. Each change of text, font or entries flows
 * through set_show_text or fit_to_text, so the box always matches what is drawn. An empty value is
 * shown as "Null". The owner supplies the page size for fitting and the value of each field entry,
 * and the mark still works without an owner.
 */
#include "reports/report_com_mark.h"

#include "reports/report_data.h"
#include "reports/report_fields.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Inset, in page units, between the mark's rect and its text on every side, both for drawing and
// for fitting.
constexpr int kTextMargin = 12;
// Width and height used to measure text when the mark has no owner page to measure against.
constexpr int kMeasureBox = 1000;
// Shown in place of an empty value, so an empty mark keeps a visible, clickable box.
const QString kNull = QStringLiteral("Null");

// The page is the printable width of an A4 sheet (210 mm less 10 mm a side)
// and every road places it from the sheet's left edge: a mark moved to fit
// its value stops the 10 mm margin in, where printers print.
int printable_margin(int page_width) { return static_cast<int>(std::lround(page_width * 10.0 / 190.0)); }
}  // namespace

// The mark starts in the default report font and cannot be resized by hand, because its size
// always follows its text.
ReportComMark::ReportComMark(ReportData* owner, QObject* parent)
    : ReportComBase(owner, parent), m_font(report_font::default_font())
{
    m_type = kTypeMark;
    m_resizable = false;
}

ReportComMark::~ReportComMark() = default;

void ReportComMark::draw_com(QPainter* painter, bool selected, bool hovered)
{
    ReportComBase::draw_com(painter, selected, hovered);
    // The painter's font is saved and put back so the next component drawn with this painter keeps
    // its own font.
    const QFont font = painter->font();
    painter->setFont(m_font);
    painter->drawText(m_rect.adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin),
                      m_flags | Qt::TextWordWrap, m_show_text);
    painter->setFont(font);
}

bool ReportComMark::init_com(int page, const QRect& rect)
{
    // The size of the given rect is replaced by the text's size, and only its top-left corner is
    // kept.
    m_page = page;
    m_rect = rect;
    fit_to_text();
    return true;
}

void ReportComMark::fit_to_text()
{
    // A long value wraps within its page: the mark is never wider than the
    // page less its printable margin, nor does it reach past the page's
    // right edge; moved left to fit, it stops at the margin.
    const int margin = m_owner != nullptr ? printable_margin(m_owner->page_width()) : 0;
    const int page_width = m_owner != nullptr ? m_owner->page_width() - margin : kMeasureBox;
    const int page_height = m_owner != nullptr ? m_owner->page_height() : kMeasureBox;
    // Example: a page 1900 wide gives a margin of 100 and a usable width of 1800, so text wraps
    // within 1800 - 24 = 1776. The max(1, …) keeps the measuring box valid on a tiny page.
    const int room = std::max(1, page_width - 2 * kTextMargin);
    const QFontMetrics metrics(m_font);
    const QRect measured = metrics.boundingRect(QRect(0, 0, room, std::max(1, page_height)),
                                                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_show_text);
    const int width = std::min(measured.width() + 2 * kTextMargin, std::max(1, page_width));
    const int height = std::min(measured.height() + 2 * kTextMargin, std::max(1, page_height));
    m_rect.setSize(QSize(width, height));
    if (m_owner != nullptr) {
        // The left edge may range from 0 up to max(margin, page width - mark width). A 500-wide
        // mark on a 1900 page may sit anywhere from 0 to 1400. An 1800-wide mark may only go from
        // 0 to 100.
        m_rect.moveLeft(std::clamp(m_rect.left(), 0, std::max(margin, m_owner->page_width() - width)));
    }
    // The work rect, used while dragging, is set to the fitted rect so a later move starts from
    // the new size.
    m_work_rect = m_rect;
}

void ReportComMark::set_show_text(const QString& text)
{
    m_show_text = text;
    fit_to_text();
}

void ReportComMark::set_plain_text(const QString& text)
{
    // The entries are dropped so that refresh_marks later keeps this text as the value instead of
    // recomputing it.
    m_entries.clear();
    m_mark_text = text;
    m_value_text = text;
    set_show_text(text.isEmpty() ? kNull : text);
}

void ReportComMark::set_font(const QFont& font)
{
    m_font = font;
    fit_to_text();
}

bool ReportComMark::set_font_setting(const QJsonObject& json)
{
    report_font::apply_json(json, m_font, m_flags);
    fit_to_text();
    return true;
}

bool ReportComMark::set_mark_setting(const QJsonObject& json)
{
    // Without the "strMark" key nothing changes.
    if (!json.contains("strMark")) return false;
    m_error_text.clear();
    const QString text = json.value("strMark").toString();
    ReportMarkEntries entries;
    const int result = report_fields::parse_mark_text(text, entries, m_error_text);
    // On a parse error the entries and value are cleared and "Null" is shown, while the previous
    // mark text and the parser's error text are kept, so get_mark_property reports both.
    if (result < 0) {
        m_entries.clear();
        m_value_text.clear();
        set_show_text(kNull);
        return true;
    }
    m_entries = entries;
    m_mark_text = text;
    refresh_marks();
    return false;
}

int ReportComMark::update_mark_text(const QString& text)
{
    m_error_text.clear();
    ReportMarkEntries entries;
    const int result = report_fields::parse_mark_text(text, entries, m_error_text);
    // A negative parser result leaves the entries, text and shown value as they were; only the
    // error text is updated.
    if (result < 0) return result;
    m_entries = entries;
    m_mark_text = text;
    refresh_marks();
    return result;
}

bool ReportComMark::refresh_marks()
{
    // With no entries the whole mark text is the value. Otherwise only field entries are fetched
    // from the owner, and the others keep their own value before all are joined.
    if (m_entries.isEmpty()) {
        m_value_text = m_mark_text;
    } else {
        for (ReportMarkEntry& entry : m_entries) {
            if (entry.is_field()) entry.value = m_owner != nullptr ? m_owner->get_mark_value(entry) : QString();
        }
        m_value_text = report_fields::joined_values(m_entries);
    }
    set_show_text(m_value_text.isEmpty() ? kNull : m_value_text);
    return true;
}

ReportFont ReportComMark::get_com_font() const { return report_font::from_qfont(m_font, m_flags); }

QJsonObject ReportComMark::get_mark_property() const
{
    // Each entry is listed with its picture, analysis, second analysis and mark type ids and its
    // current value, for the property panel.
    QJsonArray described;
    for (const ReportMarkEntry& entry : m_entries) {
        QJsonObject item;
        item.insert("nIDIR", entry.ir_id);
        item.insert("nIDAna", entry.ana_id);
        item.insert("nIDAnaMinus", entry.ana_id_minus);
        item.insert("nMarkType", entry.mark_type);
        item.insert("strValue", entry.value);
        described.append(item);
    }
    QJsonObject json;
    json.insert("bShowFormat", m_show_format);
    json.insert("strMark", m_mark_text);
    json.insert("strValue", m_value_text);
    json.insert("strErr", m_error_text);
    json.insert("jsonDes", described);
    return json;
}
