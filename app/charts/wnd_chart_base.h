// The painted item under every chart of an IR document window: the two
// axes (ranges, 1-2-5 step search, ticks, labels), the layout of title, plot,
// axes, scroll bar and bottom strip, the grid, the horizontal zoom window
// with its scroll bar and panning, hover tracking with a tooltip signal and
// a refresh timer. What is particular to a chart comes through the virtual
// operations below.
#pragma once

#include "charts/chart_axis.h"
#include "vytypes.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QQuickPaintedItem>
#include <QRect>
#include <QString>
#include <QVector>

class WndIRShow;

class WndChartBase : public QQuickPaintedItem {
    Q_OBJECT
    // Pixels at the right of the title row that controls laid over the
    // chart take: the title stays left of them.
    Q_PROPERTY(int title_right_margin READ title_right_margin WRITE set_title_right_margin NOTIFY
                   sig_title_right_margin_changed)

public:
    // The colour of a chart's n-th series is entry n % 13.
    static QColor chart_colour(int n);
    static const QColor kClrBackground;
    static const QColor kClrGrid;
    static const QColor kClrAxis;
    static const QColor kClrTitle;

    explicit WndChartBase(QQuickItem* parent = nullptr);
    ~WndChartBase() override;

    void paint(QPainter* painter) override;

    // The IR view this chart belongs to (null: none yet).
    WndIRShow* ir_wnd() const { return mp_ir_wnd; }

    // Geometry of the current size (see the layout in paint()).
    QRect plot_rect() const;
    QRect axis_x_rect() const;
    QRect bottom_rect() const;
    int plot_width() const;
    int plot_height() const;

    virtual void calc_axis_x_step();
    virtual void build_axis_x_ticks();
    virtual void calc_scroll_bar();
    virtual bool hit_test_x_index(const QPoint& pos);
    virtual bool start_refresh_timer();
    // Called by a camera source when it closes; nothing to do for any chart.
    virtual bool stop_refresh() { return true; }
    virtual bool on_refresh_timer() { return false; }
    virtual void update_language() {}
    virtual void draw_axis_x(QPainter* painter, const QRect& strip);
    virtual void draw_chart_data(QPainter* painter, const QRect& plot) { (void)painter, (void)plot; }
    virtual void show_hover_tooltip(const QPoint& pos, int hover_index) { (void)pos, (void)hover_index; }
    virtual void draw_bottom_area(QPainter* painter, const QRect& strip) { (void)painter, (void)strip; }
    // What the plot says instead of empty axes when the chart has nothing
    // to show (no object of its kind); "" when it has.
    virtual QString nothing_to_show() const { return QString(); }

    void calc_axis_y_step();
    void build_axis_y_ticks();
    // Moves the zoom window by d_min and d_max and slides it back inside the
    // x range.
    void shift_view(float d_min, float d_max);
    void first_axis_x_tick(float& value, int& offset) const;
    // The x index under a point by the hover rule (negative when none).
    int x_index_at(const QPoint& pos) const;

    float axis_x_step() const { return mf_axis_x_step; }
    float axis_x_step_px() const { return mf_axis_x_step_px; }
    int axis_y_step_px() const { return mn_axis_y_step_px; }
    float axis_y_step() const { return mf_axis_y_step; }
    bool is_zoomed() const { return mb_zoomed; }
    float view_x_min() const { return mf_view_x_min; }
    float view_x_max() const { return mf_view_x_max; }
    int hover_index() const { return mn_hover_index; }
    const QVector<AxisTick>& ticks_x() const { return m_list_axis_x; }
    const QVector<AxisTick>& ticks_y() const { return m_list_axis_y; }
    int scroll_pos() const { return mn_scroll_pos; }
    int scroll_len() const { return mn_scroll_len; }
    // In the unit of the temperature axis where the title names it.
    QString title() const;
    // Where the title is drawn, and whether it had to be elided there (its
    // whole text then shows as a tool tip over it).
    QRect title_rect() const;
    bool is_title_elided() const;
    int title_right_margin() const { return mn_title_right_margin; }
    void set_title_right_margin(int n_margin);
    // The texts the last paint drew, each with the rectangle its glyphs took
    // (item coordinates): the title, the axis labels, the bottom strip.
    struct DrawnText {
        QRect rect;
        QString text;
    };
    const QVector<DrawnText>& drawn_texts() const { return m_drawn_texts; }

    Q_INVOKABLE void set_ir_wnd(WndIRShow* p_ir_wnd);
    Q_INVOKABLE WndChartBase* get_chart() { return this; }
    // The unit of the temperatures on the chart's temperature axis (0
    // Celsius, 1 Fahrenheit): its view's source's, Celsius without one; -1
    // for a chart without a temperature axis.
    Q_INVOKABLE virtual int temperature_unit() const;
    // Its view's source switched the unit from `from` to `to`: the limits
    // and zoom of the temperature axis keep their temperatures, and the
    // settings panel is told the new numbers.
    void follow_unit(TemperatureUnit from, TemperatureUnit to);
    // The measuring range of its view's source; low > high when none is known.
    void measuring_range(double& low, double& high) const;
    // A temperature as the chart's tips and legends write it: beyond the
    // measuring range when clamped at one of its limits.
    QString reading_text(float value) const;
    // Of a reading that came with its unit (thermframe_get_readings).
    QString reading_text(float value, TemperatureUnit unit) const;
    // Axis limits. A limit that is no finite number, or a temperature below
    // absolute zero on the temperature axis, is refused with a log line and
    // the limit stays. A text is read with a decimal point.
    Q_INVOKABLE bool set_axis_x_min(float f_min) { return take_axis_limit(f_min, false, mf_axis_x_min); }
    Q_INVOKABLE bool set_axis_x_max(float f_max) { return take_axis_limit(f_max, false, mf_axis_x_max); }
    Q_INVOKABLE bool set_axis_x_min(const QString& s_min) { return take_axis_limit(s_min, false, mf_axis_x_min); }
    Q_INVOKABLE bool set_axis_x_max(const QString& s_max) { return take_axis_limit(s_max, false, mf_axis_x_max); }
    Q_INVOKABLE void set_axis_y_auto_range(bool b_auto) { mb_axis_y_auto = b_auto; }
    Q_INVOKABLE bool get_axis_y_auto_range() const { return mb_axis_y_auto; }
    Q_INVOKABLE bool set_axis_y_min(float f_min) { return take_axis_limit(f_min, true, mf_axis_y_min); }
    Q_INVOKABLE bool set_axis_y_max(float f_max) { return take_axis_limit(f_max, true, mf_axis_y_max); }
    Q_INVOKABLE bool set_axis_y_min(const QString& s_min) { return take_axis_limit(s_min, true, mf_axis_y_min); }
    Q_INVOKABLE bool set_axis_y_max(const QString& s_max) { return take_axis_limit(s_max, true, mf_axis_y_max); }
    Q_INVOKABLE float get_axis_y_min() const { return mf_axis_y_min; }
    Q_INVOKABLE float get_axis_y_max() const { return mf_axis_y_max; }
    Q_INVOKABLE float get_axis_x_min() const { return mf_axis_x_min; }
    Q_INVOKABLE float get_axis_x_max() const { return mf_axis_x_max; }
    Q_INVOKABLE QString get_axis_y_min_str() const { return QString::asprintf("%.1f", mf_axis_y_min); }
    Q_INVOKABLE QString get_axis_y_max_str() const { return QString::asprintf("%.1f", mf_axis_y_max); }
    Q_INVOKABLE QString get_axis_x_min_str() const { return QString::asprintf("%.1f", mf_axis_x_min); }
    Q_INVOKABLE QString get_axis_x_max_str() const { return QString::asprintf("%.1f", mf_axis_x_max); }
    // The alias of an analysis object by its id (the ids the charts signal).
    Q_INVOKABLE QString get_ana_alias(int n_ana_id) const;
    Q_INVOKABLE void update_axis_x();
    Q_INVOKABLE void update_axis_y();

signals:
    void sig_update_temp_range();
    void sig_update_add_ana(int n_ana_id);
    void sig_update_del_ana(int n_ana_id);
    void sig_update_clear_ana();
    void sig_update_ana_temp(int n_ana_id);
    void sig_show_tooltip(const QString& str_tooltip, int n_pt_x, int n_pt_y);
    void sig_title_right_margin_changed();

public slots:
    void slot_language_changed();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void geometryChanged(const QRectF& new_geometry, const QRectF& old_geometry) override;

    // Binds the chart to its view (the line and area charts register with it).
    virtual void attach_to_view(WndIRShow* view) { (void)view; }
    // Whether the x axis (else the y axis) shows the temperatures.
    virtual bool temperatures_on_x() const { return false; }
    // Whether the y axis shows shares of a whole, from 0 to 100 percent.
    virtual bool percentages_on_y() const { return false; }
    // Applies a pointer move in state 0, 1 or 2 (hover and mouse alike).
    void handle_move(const QPoint& pos);
    // Slides the zoom window back inside the x range.
    void clamp_view();
    int item_width() const { return static_cast<int>(width()); }
    int item_height() const { return static_cast<int>(height()); }

    // Draws a text and notes where its glyphs went.
    void draw_text(QPainter* painter, const QRect& r, int flags, const QString& text) const;

    QFont m_font_axis;
    QFont m_font_title;
    float mf_axis_y_min = 0.0f;
    float mf_axis_y_max = 80.0f;
    bool mb_axis_y_auto = true;
    float mf_axis_y_step = 10.0f;
    int mn_axis_y_step_px = 21;
    int mn_axis_y_label_width = 20;
    QVector<AxisTick> m_list_axis_y;
    float mf_axis_x_min = 0.0f;
    float mf_axis_x_max = 20.0f;
    float mf_view_x_min = 0.0f;
    float mf_view_x_max = 20.0f;
    bool mb_zoomed = false;
    int mn_scroll_pos = 0;
    int mn_scroll_len = 17;
    bool mb_show_x_label = true;
    float mf_axis_x_step = 21.0f;
    float mf_axis_x_step_px = 20.0f;
    QVector<AxisTick> m_list_axis_x;
    QString m_str_title;
    QString m_str_title_fahrenheit;  // a title that names Celsius, in Fahrenheit
    int mn_bottom_height = 0;
    int mn_title_right_margin = 0;
    bool mb_title_tip = false;
    int mn_drag_state = 0;
    QPoint m_pt_last;
    int mn_hover_index = 0;
    WndIRShow* mp_ir_wnd = nullptr;
    int mn_timer_id = 0;

private:
    mutable QVector<DrawnText> m_drawn_texts;

    bool take_axis_limit(float value, bool axis_y, float& limit);
    bool take_axis_limit(const QString& text, bool axis_y, float& limit);

    void draw_grid(QPainter* painter, const QRect& r) const;
    void draw_axis_y(QPainter* painter) const;
    void draw_scroll_bar(QPainter* painter) const;
};
