/*
 * Shows the temperature numbers as a picture drawn by a ThreadPaintTemp worker. refresh reads a
 * frame, copies its bits into m_picture and hands the temperatures, size and picture to the
 * worker, whose sig_painted comes back queued as sig_update. On the GUI thread, the sig_update
 * handler compares the worker's grid with m_grid, emits sig_grid_changed when they differ and
 * repaints. paint then draws the worker's front image. Geometry changes pass the view size to the
 * worker, and the destructor detaches and quits the worker before handing its deletion to
 * device_teardowns.
 */
#include "views/wnd_table_ir_temp_simplified.h"

#include "sources/device_teardowns.h"
#include "thermframe.h"
#include "views/thread_paint_temp.h"

#include <QPainter>

WndTableIRTempSimplified::WndTableIRTempSimplified(QQuickItem* parent) : TableIRTempBase(parent)
{
    connect(this, &WndTableIRTempSimplified::sig_update, this, [this] {
        const QSize grid = m_thread->front_grid();
        if (grid != m_grid) {
            m_grid = grid;
            emit sig_grid_changed();
        }
        update();
    });
    m_thread = new ThreadPaintTemp;
    // The thread's signal arrives queued on the GUI thread.
    connect(m_thread, &ThreadPaintTemp::sig_painted, this, &WndTableIRTempSimplified::sig_update,
            Qt::QueuedConnection);
    m_thread->start();
}

WndTableIRTempSimplified::~WndTableIRTempSimplified()
{
    stop_temp_info();
    // The thread uses nothing of the table: it ends, drawing cut short, and
    // is joined off this thread.
    ThreadPaintTemp* thread = m_thread;
    m_thread = nullptr;
    thread->disconnect(this);
    thread->request_quit();
    device_teardowns::hand_over([thread] { delete thread; });
}

QImage WndTableIRTempSimplified::front() const { return m_thread->front(); }

void WndTableIRTempSimplified::size_changed()
{
    m_picture = QImage(m_width, m_height, QImage::Format_RGB32);
}

void WndTableIRTempSimplified::geometryChanged(const QRectF& new_geometry, const QRectF& old_geometry)
{
    TableIRTempBase::geometryChanged(new_geometry, old_geometry);
    // The numbers are laid out again for the new size.
    m_thread->set_view_size(new_geometry.size().toSize());
    update();
}

void WndTableIRTempSimplified::refresh()
{
    if (!read_frame(false)) return;
    // A frame of another size reallocates m_picture first, so the byte length below is taken from
    // a picture of the frame's size.
    if (m_picture.size() != QSize(m_width, m_height)) size_changed();
    uint32_t length = static_cast<uint32_t>(m_picture.sizeInBytes());
    thermframe_get_bits(frame(), m_picture.bits(), length);
    // m_handed_over counts only the frames the worker accepted; a false return leaves it
    // unchanged.
    if (m_thread->hand_over(m_temps.data(), m_width, m_height, m_picture)) ++m_handed_over;
}

void WndTableIRTempSimplified::paint(QPainter* painter)
{
    const QImage image = m_thread->front();
    // Until the worker has produced a picture, the item shows a flat fill of its whole size.
    if (image.isNull()) {
        painter->fillRect(QRect(0, 0, static_cast<int>(width()), static_cast<int>(height())), QColor(7, 16, 23));
        return;
    }
    painter->drawImage(0, 0, image);
}
