// The palette bar at the right edge of a picture: the palette as a vertical
// strip stretched between the low and the high end of the imaging range,
// the temperatures of both ends and a button back to the automatic range.
// Dragging a marker or the strip between them sets the range of the frame,
// or of the selected analysis when that has a palette of its own. All
// levels are AD values; temperatures are only shown.
#pragma once

#include <QFont>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QQuickPaintedItem>

#include <limits>

class WndIRShow;

// The integer arithmetic of the bar, apart from painting.
namespace palette_bar {
// Strip ends for a scene from coldest to hottest AD: the scene's range
// widened by half its width on both sides, within 0..65535.
void strip_range(int coldest, int hottest, int& min_range, int& max_range);
// AD of a marker at yy pixels below the strip's top of length pixels.
int level_at(int min_range, int max_range, int yy, int length);
// Both levels moved by the same AD step; false when that would leave
// 0..65535 (the levels are stored as unsigned 16-bit values).
bool shift_levels(int& low, int& high, int step);
// Whole degrees above 100.0, else one decimal; empty for NaN (no
// temperature known). A value clamped at a limit of the measuring range
// low..high reads as beyond it; low > high: no range known.
QString temp_text(float value, double low = 1.0, double high = 0.0);
// `font` made smaller, down to 8 pixels, until `text` fits in `width`
// pixels (a beyond-the-range text is wider than the bar).
QFont fitted_font(QFont font, const QString& text, int width);

// One box's text and the font it fits in, made again only when what they
// are made of changed: the bar repaints at every frame of a camera.
class BoxText {
public:
    const QString& temperature(float value, double low, double high);
    const QFont& fitted(const QFont& font, const QString& text, int width);

private:
    bool m_has_text = false;
    float m_value = 0.0f;
    double m_low = 0.0;
    double m_high = 0.0;
    QString m_text;
    bool m_has_font = false;
    QFont m_base;
    QString m_fitted_text;
    int m_width = 0;
    QFont m_font;
};
}  // namespace palette_bar

class WndIRPalette : public QQuickPaintedItem {
    Q_OBJECT

public:
    enum DragPart { kPartNone = 0, kPartHigh = 1, kPartLow = 2, kPartBoth = 3 };

    explicit WndIRPalette(QQuickItem* parent = nullptr);
    ~WndIRPalette() override;

    void paint(QPainter* painter) override;

    Q_INVOKABLE QObject* get_palette_wnd() { return this; }
    void set_ir_wnd(WndIRShow* p_ir_wnd);
    Q_INVOKABLE void update_palette_info();
    Q_INVOKABLE void update_palette_levelspan_only();
    void update_adjust(int n_type, int pi, int n_min_range, int n_max_range, int n_level, int n_level_span,
                       float f_level_temp, float f_level_span_temp);
    Q_INVOKABLE void set_palette_range(int n_level, int n_level_span, float f_level_temp, float f_level_span_temp);
    Q_INVOKABLE void set_color_index(int n_clr);
    Q_INVOKABLE void set_palette_auto(bool b_auto) { m_auto_range = b_auto; }

    // Used by the source: the bar re-reads what it shows.
    void refresh() { update_palette_info(); }
    // The analysis whose own palette the bar shows, or null for the frame.
    void* shown_ana() const { return m_ana; }

    // For the page and tests.
    int palette() const { return m_pi; }
    int min_range() const { return m_min_range; }
    int max_range() const { return m_max_range; }
    int level() const { return m_level; }
    int level_span() const { return m_level_span; }
    float low_pos() const { return m_low_pos; }
    float high_pos() const { return m_high_pos; }
    bool is_auto() const { return m_auto_range; }
    float level_temp() const { return m_level_temp; }
    float level_span_temp() const { return m_level_span_temp; }
    // The temperatures the boxes at the strip's top and bottom show.
    QString high_text() const;
    QString low_text() const;
    // Length of the strip in pixels.
    int strip_length() const { return static_cast<int>(height()) - 75; }

signals:
    void sig_palette_change_btn(bool b_ana);
    void sig_set_palette_range(float f_level, float f_levelspan);
    void sig_set_palette_clr(int n_clr_id);
    void sig_set_palette_auto();

protected:
    void geometryChanged(const QRectF& new_geometry, const QRectF& old_geometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;

private:
    void* frame() const;
    bool read_range(bool full, int& low, int& high, int& pal, int& coldest, int& hottest);
    float temp_of(int ad) const;
    // The source's measuring range; low > high when none is known.
    void measuring_range(double& low, double& high) const;
    void load_image(int palette);
    // The strip between the markers in `rows` rows, as the picture is painted.
    QImage painted_strip(int rows) const;
    void drag_to(int y);
    void recompute_positions();
    // Writes the range to the analysis or the frame; repaints the picture.
    bool write_low(int ad);
    bool write_high(int ad);
    bool write_both(int low, int high);
    void set_auto();
    void set_manual();
    void repaint_picture() const;

    QPointer<WndIRShow> m_ir_wnd;
    void* m_ana = nullptr;
    QString m_ana_alias;
    QMap<int, QString> m_images;
    QImage m_image;
    int m_pi = 0;
    int m_min_range = 15180;
    int m_max_range = 16458;
    int m_level = 15500;
    int m_level_span = 16139;
    // No temperature is shown before a frame gave one (NaN: an empty box).
    float m_level_temp = std::numeric_limits<float>::quiet_NaN();
    float m_level_span_temp = std::numeric_limits<float>::quiet_NaN();
    float m_low_pos = 0.75f;
    float m_high_pos = 0.25f;
    int m_last_x = 0;
    int m_last_y = 0;
    int m_cursor_shape = Qt::ArrowCursor;
    bool m_dragging = false;
    bool m_auto_range = true;
    int m_drag_part = kPartNone;
    // The high, low and bottom boxes.
    palette_bar::BoxText m_boxes[3];
};
