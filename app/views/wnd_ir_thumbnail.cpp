/*
 * Draws a frame document's whole picture at the item's size and outlines in green the part a
 * zoomed view shows. paint reads the frame's pixels through thermframe into m_picture at the
 * stored resolution, turns them into m_shown at the show resolution, and scales that into
 * target_rect. The outline comes from four ratios that do_scale sets and dragging moves; a drag
 * clamps them so the outline stays inside the picture and reports the new corner by
 * sig_wnd_assist_move.
 */
#include "views/wnd_ir_thumbnail.h"

#include "sources/handle_ids.h"
#include "thermframe.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Pictures turned by 90 or 270 degrees are drawn between these margins.
constexpr int kTurnedMargin = 35;

// Only the quarter turns narrow the drawing area; the half turns keep the full width.
bool turned(int rotation) { return rotation == ROTATION_90 || rotation == ROTATION_270; }

}  // namespace

WndIRThumbnail::WndIRThumbnail(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    // Paints are skipped while hidden: showing it paints the picture anew.
    connect(this, &QQuickItem::visibleChanged, this, [this] { update(); });
}

WndIRThumbnail::~WndIRThumbnail() = default;

void WndIRThumbnail::set_ir_data_handle(int n_id) { set_frame(library_ids().handle_of(n_id)); }

void WndIRThumbnail::set_frame(void* frame)
{
    m_frame = frame;
    read_size();
    update();
}

int WndIRThumbnail::rotation() const
{
    // The angle starts at ROTATION_NONE, which is what is answered when the call does not set it.
    RotationAngle angle = ROTATION_NONE;
    thermframe_get_rotation_angle(m_frame, angle);
    return angle;
}

bool WndIRThumbnail::read_size()
{
    uint16_t w = 0, h = 0;
    // A failed read or a zero side leaves m_size as it was.
    if (!thermframe_get_resolution(m_frame, w, h) || w == 0 || h == 0) {
        return false;
    }
    m_size = QSize(w, h);
    return true;
}

bool WndIRThumbnail::make_images()
{
    uint16_t w = 0, h = 0, sw = 0, sh = 0;
    if (!thermframe_get_resolution(m_frame, w, h) || !thermframe_get_show_resolution(m_frame, sw, sh) || w == 0 ||
        h == 0) {
        return false;
    }
    // Each image is made again only when its size differs, so repeated paints reuse the same
    // buffers.
    if (m_picture.size() != QSize(w, h)) m_picture = QImage(w, h, QImage::Format_RGB32);
    if (m_shown.size() != QSize(sw, sh)) m_shown = QImage(sw, sh, QImage::Format_RGB32);
    return !m_picture.isNull() && !m_shown.isNull();
}

bool WndIRThumbnail::update_ir_thumbnail()
{
    uint16_t w = 0, h = 0;
    if (!thermframe_get_resolution(m_frame, w, h)) return false;
    // The size is compared before read_size changes it, which is what lets the answer tell a
    // change.
    const bool changed = m_size != QSize(w, h);
    if (changed) read_size();
    update();
    return changed;
}

void WndIRThumbnail::do_scale(float f_x, float f_w, float f_y, float f_h)
{
    m_x_ratio = f_x;
    m_w_ratio = f_w;
    m_y_ratio = f_y;
    m_h_ratio = f_h;
    update();
}

QRect WndIRThumbnail::target_rect() const
{
    const int w = static_cast<int>(width());
    const int h = static_cast<int>(height());
    // For a 200-pixel-wide item turned a quarter, the picture fills x 35 to 165, 130 pixels wide.
    return turned(rotation()) ? QRect(kTurnedMargin, 0, w - 2 * kTurnedMargin, h) : QRect(0, 0, w, h);
}

QRect WndIRThumbnail::visible_rect() const
{
    const QRect target = target_rect();
    const int h = static_cast<int>(height());
    // The outline is drawn one pixel wider than the rectangle, hence the - 1.
    QRect visible(target.left() + static_cast<int>(m_x_ratio * target.width()), static_cast<int>(m_y_ratio * h),
                  static_cast<int>(m_w_ratio * target.width() - 1), static_cast<int>(m_h_ratio * h - 1));
    // For that 130-pixel target with x ratio 0.25 and width ratio 0.5, the outline starts at 35 +
    // 32 = 67 and is 64 pixels wide; normalized turns the negative size a zero ratio gives, and
    // the intersection keeps the outline inside the target.
    return visible.normalized() & target;
}

void WndIRThumbnail::paint(QPainter* painter)
{
    // Qt asks hidden items to paint too; the pictures are made at the
    // first paint that shows, not for every picture opened.
    if (!isVisible() || !make_images()) return;
    uint32_t length = static_cast<uint32_t>(m_picture.sizeInBytes());
    // The length is the image's byte size, so the pixels are read straight into m_picture.
    if (!thermframe_get_bits(m_frame, m_picture.bits(), length)) return;
    const int angle = rotation();
    {
        // The painter on m_shown lives only in this block, so it has ended before m_shown is
        // drawn.
        QPainter turn(&m_shown);
        switch (angle) {
        case ROTATION_90: turn.translate(m_picture.height(), 0); turn.rotate(90); break;
        case ROTATION_270: turn.translate(0, m_picture.width()); turn.rotate(270); break;
        case ROTATION_180:
        case ROTATION_180_ALT: turn.translate(m_picture.width(), m_picture.height()); turn.rotate(180); break;
        default: break;
        }
        turn.drawImage(0, 0, m_picture);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(target_rect(), m_shown);
    painter->setPen(QPen(QColor(0, 255, 0), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(visible_rect());
}

void WndIRThumbnail::mousePressEvent(QMouseEvent* event)
{
    const QRect visible = visible_rect();
    // Only a press inside the outline starts a drag; the pointer and the outline corner are kept
    // so each move is measured from the press.
    m_dragging = visible.contains(event->pos());
    if (m_dragging) {
        m_press = event->pos();
        m_corner_at_press = visible.topLeft();
    }
    event->accept();
}

void WndIRThumbnail::mouseMoveEvent(QMouseEvent* event)
{
    // Nothing pans while the whole picture is shown.
    if (!m_dragging || (m_w_ratio == 1.0f && m_h_ratio == 1.0f)) return;
    const bool side_margins = turned(rotation());
    const int offset = side_margins ? kTurnedMargin : 0;
    const int usable = static_cast<int>(width()) - 2 * offset;
    const int h = static_cast<int>(height());
    if (usable <= 0 || h <= 0) return;
    const QPoint travel = event->pos() - m_press;
    // With usable 130, offset 35, corner x 67 and travel 13, x is (67 + 13 - 35) / 130 ≈ 0.35,
    // then clamped so the outline's right edge stays within the picture.
    const float x = static_cast<float>(m_corner_at_press.x() + travel.x() - offset) / static_cast<float>(usable);
    const float y = static_cast<float>(m_corner_at_press.y() + travel.y()) / static_cast<float>(h);
    m_x_ratio = std::max(0.0f, std::min(x, 1.0f - m_w_ratio));
    m_y_ratio = std::max(0.0f, std::min(y, 1.0f - m_h_ratio));
    emit sig_wnd_assist_move(m_x_ratio, m_y_ratio);
    update();
}

void WndIRThumbnail::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    event->accept();
}

void WndIRThumbnail::hoverEnterEvent(QHoverEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    QQuickPaintedItem::hoverEnterEvent(event);
}

void WndIRThumbnail::hoverLeaveEvent(QHoverEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QQuickPaintedItem::hoverLeaveEvent(event);
}
