// The QML item that shows one IR source (still picture, recording or live
// camera): turns QML calls into operations of its source, mouse and hover
// events into the analysis-editing protocol, and relays the source's
// signals. It keeps no picture data; the source renders everything, and
// the item shows the rendered picture as it is.
//
// Handles never reach the QML as pointers: analysis objects and library
// objects travel as small ids of handle tables, checked on every call.
#pragma once

#include "shell/file_saver.h"
#include "shell/off_thread_question.h"
#include "sources/target_gate.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QVector>

#include <atomic>
#include <memory>

class IRBase;
class IRPlayer;
struct PictureReportOutcome;
class WndChartArea;
class WndChartLine;
class WndIRIsotherm;
class WndIRPalette;
class WndIRReconnect;
class WndTableIRTemp;
class WndTableIRTempSimplified;
class WndVideoEdit;

class WndIRShow : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(int n_wnd_type READ n_wnd_type WRITE set_n_wnd_type)
    // On a rule picture: every object drawn gets its final detection-rule
    // name (R02, not R1) as it is drawn, so that the name shown is the name
    // formulas use.
    Q_PROPERTY(bool b_rule_aliases MEMBER m_rule_aliases)
    Q_PROPERTY(int n_pixel_width READ n_pixel_width NOTIFY sig_update_rotate)
    Q_PROPERTY(int n_pixel_height READ n_pixel_height NOTIFY sig_update_rotate)
    // A connected camera that has sent no valid frame yet, or none lately.
    Q_PROPERTY(bool b_waiting_frames READ b_waiting_frames NOTIFY sig_waiting_frames_changed)
    // When a camera's last valid frame arrived, as the window shows it
    // (empty before the first).
    Q_PROPERTY(QString str_last_frame_time READ str_last_frame_time NOTIFY sig_waiting_frames_changed)

public:
    explicit WndIRShow(QQuickItem* parent = nullptr);
    ~WndIRShow() override;

    // Paints the picture with `painter` (pictures of the view outside the window).
    void paint(QPainter* painter);

    int n_wnd_type() const { return 0; }
    void set_n_wnd_type(int type) { init_wnd(type); }
    int n_pixel_width() const;
    int n_pixel_height() const;
    bool b_waiting_frames() const;
    QString str_last_frame_time() const;

    IRBase* source() const { return m_ir; }

    // Id of an analysis handle for the QML (0 for null), and back: null when
    // the id is unknown or the object no longer lives in the frame document.
    int ana_id(void* handle) const;
    void* ana_from_id(int id) const;

    Q_INVOKABLE QObject* get_ir_show() { return this; }
    Q_INVOKABLE bool init_wnd(int n_type);
    Q_INVOKABLE bool open_file(const QString& str_file_path);
    // A live camera: n_id_ir is the id of the stream ModelIRInfo connected.
    Q_INVOKABLE bool open_net_device(const QString& str_sn, const QString& str_ip, const QString& str_discover_mac,
                                     int n_id_ir);
    Q_INVOKABLE bool is_connected();
    Q_INVOKABLE int get_len_adjust_method();
    Q_INVOKABLE bool get_ir_support_len_pos();
    Q_INVOKABLE bool temperature_correct();
    Q_INVOKABLE int get_len_pos();
    Q_INVOKABLE bool set_len_pos(int n_pos);
    Q_INVOKABLE bool motor_forward();
    Q_INVOKABLE bool motor_reverse();
    Q_INVOKABLE bool motor_stop();
    Q_INVOKABLE bool zoom_motor_forward();
    Q_INVOKABLE bool zoom_motor_reverse();
    Q_INVOKABLE bool zoom_motor_stop();
    Q_INVOKABLE bool set_wnd_index(int n_index);
    Q_INVOKABLE bool set_wnd_type_index(int n_index);
    Q_INVOKABLE bool add_null();
    Q_INVOKABLE bool add_point();
    Q_INVOKABLE bool add_line();
    Q_INVOKABLE bool add_rect();
    Q_INVOKABLE bool add_ellipse();
    Q_INVOKABLE bool add_poly();
    Q_INVOKABLE bool add_polyline();
    Q_INVOKABLE bool delete_ana();
    Q_INVOKABLE bool delete_all_ana();
    // The picture saves: each gathers the picture here and writes it on a
    // worker (false: nothing to save); sig_picture_saved ends it.
    enum PictureSave { PictureOwn = 0, PictureAs = 1, PictureSgcc = 2, PictureSnapshot = 3 };
    Q_ENUM(PictureSave)
    Q_INVOKABLE bool save_image_to_file();
    Q_INVOKABLE bool has_unsaved_changes();
    // Saves again what a failed save of the source left unsaved (a
    // recording's marks); sig_save_ended ends each.
    Q_INVOKABLE bool save_unsaved_changes();
    // At a quit no one can answer: the unsaved changes go to recovery
    // copies; false when some cannot be kept.
    Q_INVOKABLE bool keep_unsaved_changes();
    Q_INVOKABLE bool save_image_to_png();
    Q_INVOKABLE bool save_as_image_to_file(const QString& str_new_file_path);
    Q_INVOKABLE bool save_as_sgcc_image_to_file(const QString& str_new_file_path);
    // After a failed save: asks why the place refuses it, off the GUI
    // thread; sig_save_refusal answers. An empty path is the picture's own
    // file.
    Q_INVOKABLE void ask_save_refusal(const QString& str_file_path);
    // Writes a save prepared by the source (markpen_write_prepared_w) to
    // `path` on the picture saver; false when there is none.
    bool begin_picture_save(PictureSave kind, const QString& path, void* prepared);
    // The way back to the window for a write that may outlive it.
    std::shared_ptr<TargetGate<WndIRShow>> gate() const { return m_gate; }
    // An alarm snapshot to `path` ended, written on the picture saver or by
    // a frame thread: a failure is told (sig_snapshot_saved) once for its
    // folder and reason, again after a success or another reason; the first
    // success after a failure is told too.
    void snapshot_ended(const QString& path, bool saved, const QString& reason);
    // A snapshot is written off the GUI thread from now (any thread), and
    // ended so (GUI thread).
    void snapshot_begun() { ++m_snapshots_writing; }
    void snapshot_written(const QString& path, bool saved, const QString& reason);
    // Whether a picture save has begun and not yet been told.
    Q_INVOKABLE bool is_saving_picture() const { return m_picture_saver.is_saving(); }
    // Whether a save into the picture's own file has begun and not ended.
    Q_INVOKABLE bool is_saving_own_picture() const { return m_picture_saves.contains(PictureOwn); }
    // Whether any save of the window (picture, export, report, analyses,
    // snapshots, its source's marks or recording) has begun and not yet been
    // told; sig_save_ended follows each end.
    Q_INVOKABLE bool is_saving() const;
    // Closing: asks the source's frame thread to end, without waiting for
    // it. True when none runs; else sig_frames_stopped follows, and the
    // window must stay until then.
    Q_INVOKABLE bool stop_frames();
    Q_INVOKABLE bool move_ana_position(int n_type);
    // Begins writing the analyses to the file, which ends with
    // sig_ana_info_saved; false: no analyses or no file.
    Q_INVOKABLE bool save_ana_info_to_file(const QString& str_file_path);
    Q_INVOKABLE bool load_ana_info_from_file(const QString& str_file_path);
    Q_INVOKABLE bool copy_image_to_clipboard();
    Q_INVOKABLE bool set_enable_imaging_blur(bool b_enable);
    // Whether the picture shown is sharpened and blurred.
    Q_INVOKABLE bool is_imaging_blur() const;
    Q_INVOKABLE bool set_ana_alias(const QString& str_alias);
    Q_INVOKABLE bool set_ana_property(const QJsonObject& json_info);
    Q_INVOKABLE bool set_ir_property(const QJsonObject& json_info);
    Q_INVOKABLE QString get_ana_alias();
    Q_INVOKABLE bool load_ana_from_string(const QString& str_anas);
    Q_INVOKABLE QString get_anas_json();
    Q_INVOKABLE QJsonArray get_all_anas_json();
    // Begins copying the picture's file to str_path_no_ext with the file's
    // suffix, making the missing folders, on a thread of its own;
    // sig_picture_copied ends it. False: no picture file or no place, or a
    // copy still runs.
    Q_INVOKABLE bool begin_copy_to_path(const QString& str_path_no_ext);
    Q_INVOKABLE bool is_copying() const { return m_copy_saver.is_saving(); }
    Q_INVOKABLE int get_imaging_algorithm_mode();
    Q_INVOKABLE bool set_imaging_algorithm_mode(int n_mode);
    Q_INVOKABLE QJsonObject get_sensor_temp();
    Q_INVOKABLE QJsonObject get_ir_property();
    Q_INVOKABLE QJsonObject get_ir_temp_info();
    Q_INVOKABLE QJsonObject get_ir_param_info();
    Q_INVOKABLE QJsonObject get_cur_ana_property();
    Q_INVOKABLE QJsonObject get_cur_ana_temp_info();
    Q_INVOKABLE QJsonObject get_cur_ana_param_info();
    Q_INVOKABLE int get_cur_ana_palette();
    // Begins the picture's report: it is made and written on a worker,
    // kReportSaving is answered and sig_report_saved tells the end; -1 when
    // the source makes no report.
    static constexpr int kReportSaving = 6;
    Q_INVOKABLE int print_report(const QString& str_report_path);
    // Opens the last report; sig_report_not_opened when no program does.
    Q_INVOKABLE void open_report();
    Q_INVOKABLE QString get_report_template();
    // How many values the last report shortened, as a line; empty for none.
    Q_INVOKABLE QString get_report_cut_note();
    Q_INVOKABLE bool is_show_normal_image();
    Q_INVOKABLE bool is_sgcc_image();
    // A picture's voice note is being recorded (the record command started
    // the audio input).
    Q_INVOKABLE bool is_recording_sound();
    // Why the last voice note recording did not start (AudioTool::RecordFailure).
    Q_INVOKABLE int sound_record_failure();
    Q_INVOKABLE bool is_wait_cold();
    Q_INVOKABLE bool set_paint_wnd_size(int n_width, int n_height);
    Q_INVOKABLE bool rorate_90_degrees(bool b_clockwise);
    Q_INVOKABLE QJsonArray get_array_len_type();
    Q_INVOKABLE QJsonArray get_array_meas_range(int n_len_type);
    // The key of the camera window's recording settings (DataConfig);
    // empty for other sources.
    Q_INVOKABLE QString get_record_settings_key() const;
    // Recording of a live camera (the record button): true when its folder's
    // disk was asked; sig_capture_started tells whether the run began.
    Q_INVOKABLE bool start_capture();
    Q_INVOKABLE void stop_capture();
    Q_INVOKABLE int get_ir_handle();
    Q_INVOKABLE int get_ir_paint_handle();
    Q_INVOKABLE int get_ir_data_handle();
    Q_INVOKABLE QString get_file_path();
    // Copying temperatures: the choices of the dialog, then the copy of the
    // ticked ones (0 the whole picture, else an analysis id). True: the copy
    // began, and sig_temp_copied tells its end; false: nothing to copy.
    Q_INVOKABLE QJsonArray get_copy_temp_ana_info();
    Q_INVOKABLE bool copy_temp(const QVariantList& arr);

    // Alarm conditions of the source (alarms/wnd_ir_show_alarms.cpp): false,
    // an empty array or an empty text when the source has none.
    Q_INVOKABLE QString add_warning_condition(int n_type, const QJsonArray& arr, const QString& str_condition);
    Q_INVOKABLE bool delete_warning_condition(int n_row);
    Q_INVOKABLE void clear_condition();
    Q_INVOKABLE QJsonArray get_warning_condition();
    Q_INVOKABLE QJsonArray get_warning_condition_info();
    Q_INVOKABLE QJsonArray get_warning_condition_anas();
    Q_INVOKABLE bool load_detect_rule_anas(const QString& str_anas);
    Q_INVOKABLE bool load_detect_rule_formula(int n_id_rule);
    // Empty when the formula can be evaluated, else why not. With
    // b_picture its aliases must name objects of the picture shown, else
    // they must have the detection-rule form.
    Q_INVOKABLE QString formula_problem(const QString& str_formula, bool b_picture);
    // The aliases the formula names that no object of a stored rule picture
    // has (str_anas: its objects as saved), either rule form counting.
    Q_INVOKABLE QStringList formula_objects_missing(const QString& str_formula, const QString& str_anas) const;
    // Gives every object named in the older rule form (R1) the
    // three-character form of detection rules (R01) when that is free.
    Q_INVOKABLE void use_rule_aliases();
    Q_INVOKABLE QString get_warning_snap_path();
    Q_INVOKABLE void set_warning_snap_path(const QString& str_path);

    // Recordings (a source of kind 2; every call fails on other sources).
    // Player controls: 0 play or resume, 1 pause, 2 stop.
    Q_INVOKABLE bool set_player_ctrl(int n_ctrl);
    Q_INVOKABLE bool set_player_speed(double f_speed);
    Q_INVOKABLE bool set_player_mode(int n_mode);
    Q_INVOKABLE bool is_playing();
    Q_INVOKABLE bool set_player_progress_bar(QObject* bar);
    Q_INVOKABLE bool add_file(const QString& str_path);
    Q_INVOKABLE bool delete_file(const QString& str_path);
    Q_INVOKABLE bool clear_file_list();
    Q_INVOKABLE bool swap_file(int n_from, int n_to);
    Q_INVOKABLE bool restart_play();
    Q_INVOKABLE int insert_mark(const QString& str_text);
    Q_INVOKABLE bool remove_mark(int n_frame);
    Q_INVOKABLE bool update_mark(int n_frame, const QString& str_text);
    Q_INVOKABLE QJsonArray get_all_mark();
    // Seconds from its start where the recording shown ends when it was cut
    // off before its end (never closed); -1 when it is whole.
    Q_INVOKABLE int get_player_cut_off_at() const;
    Q_INVOKABLE QString get_file_name();

    // Companion items (the charts, palette bar, isotherm editor, tables and
    // clip editor bind themselves through these once they are built).
    void set_line_chart(WndChartLine* chart);
    void set_area_chart(WndChartArea* chart);
    Q_INVOKABLE void set_palette_wnd(WndIRPalette* palette);
    Q_INVOKABLE void set_table_ir_temp(WndTableIRTemp* table);
    Q_INVOKABLE void set_simple_table_ir_temp(WndTableIRTempSimplified* table);
    Q_INVOKABLE void set_wnd_isotherm(WndIRIsotherm* isotherm);
    Q_INVOKABLE void set_video_edit_wnd(WndVideoEdit* edit);

    // Used by the source: the selected object changed (null: none).
    void notify_cur_ana(void* handle);

    // Camera link: the reconnection panel binds itself; a camera source
    // whose link dropped starts it (on the stream's thread); the panel
    // reopens the same stream once the camera answers.
    void set_reconnect(WndIRReconnect* reconnect);
    void start_reconnect(void* stream, const QString& ip, const QString& sn, const QString& mac);
    bool reopen_net_device(const QString& sn, const QString& ip, const QString& mac, void* stream);

signals:
    // The frame thread stop_frames asked to end has ended.
    void sig_frames_stopped();
    // A picture save to str_path ended (n_kind: PictureSave); str_reason:
    // the system's why of a failure.
    void sig_picture_saved(bool b_saved, const QString& str_reason, int n_kind, const QString& str_path);
    // Why a place refuses a save, in the system's words (empty: no reason
    // known), as ask_save_refusal asked.
    void sig_save_refusal(const QString& str_reason);
    // A copy begun by copy_temp ended: its text is on the clipboard, or the
    // clipboard stayed as it was.
    void sig_temp_copied(bool b_copied);
    // The copy begun by begin_copy_to_path ended: str_path the copy, or
    // str_reason why the place refused it.
    void sig_picture_copied(const QString& str_path, bool b_copied, const QString& str_reason);
    // Alarm snapshots began failing (str_reason: the system's why) or were
    // written again.
    void sig_snapshot_saved(bool b_saved, const QString& str_reason);
    // A save begun by save_ana_info_to_file ended; str_reason: the system's
    // why of a failure.
    void sig_ana_info_saved(bool b_saved, const QString& str_reason);
    // A recording's marks were written to their file after an edit, or not.
    void sig_marks_saved(bool b_saved, const QString& str_reason);
    // A stopped recording's last file is closed (empty: none kept).
    void sig_recording_saved(bool b_whole, const QString& str_file, int n_seconds);
    // Some save of the window ended, after the signal of its own kind.
    void sig_save_ended(bool b_saved);
    // The report begun by print_report to str_path ended with n_result
    // (PictureReport::Result).
    void sig_report_saved(int n_result, const QString& str_reason, const QString& str_path);
    // The last report was written but no program opened it; where: its path.
    void sig_report_not_opened(const QString& where);
    void sig_update_sound_sec(int n_sec);
    // The voice note's recording found no input that records, after it began.
    void sig_sound_record_failed();
    void sig_update_ir_param_info();
    void sig_show_wait_cold_wnd();
    void sig_start_check_temp_range(int n_temp_range);
    void sig_end_check_temp_range();
    // The camera's answer to a lens and range chosen by hand.
    void sig_lens_switched(bool b_ok);
    void sig_update_len_pos(int n_pos);
    void sig_capture_status(const QString& str_text, int n_status);
    // Whether the run a start_capture asked for began.
    void sig_capture_started(bool b_started);
    void sig_stop_capture();
    void sig_update_ir_temp_info();
    void sig_update_ana_alias(bool b_delete);
    void sig_update_ana_temp_info();
    void sig_update_cur_ana(int n_cur_ana);
    void sig_update_temp_tooltip(int n_pt_x, int n_pt_y, const QString& str_tooltip);
    void sig_show_trend_chart_menu(int n_id_ir, int n_id_ana, bool b_pt_ana);
    void sig_update();
    void sig_warning_condition(const QVariantList& lst_condition);
    // The conditions the last check could not evaluate.
    void sig_warning_unevaluable(const QVariantList& lst_condition);
    // A met alarm cannot be heard: no sound device plays it.
    void sig_warning_cannot_sound();
    void sig_update_rotate();
    void sig_waiting_frames_changed();
    void sig_toolbar_ir_unchecked_ana_btn();
    // Recordings.
    void sig_update_player_progress_init(int n_frames);
    void sig_update_player_progress_cur(int n_frame);
    void sig_update_player_play_start();
    void sig_update_player_play_stop();
    void sig_add_file_player_list(const QString& str_path);
    void sig_change_player_file(const QString& str_path);
    void sig_start_trend_analysis();
    void sig_stop_trend_analysis();

protected:
    QSGNode* updatePaintNode(QSGNode* old_node, UpdatePaintNodeData* data) override;
    void geometryChanged(const QRectF& new_geometry, const QRectF& old_geometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;

private:
    // With b_rule_aliases, names the objects just drawn; answers result.
    bool named_as_drawn(bool result);
    void* frame() const;
    void repaint() { update(); }
    // Maps a view point to a point of the stored picture; false when the
    // window size is unknown.
    bool to_picture_point(int x, int y, uint16_t& px, uint16_t& py) const;
    void update_cursor(int x, int y);
    // The source as a recording player, or null.
    IRPlayer* player() const;

    std::shared_ptr<TargetGate<WndIRShow>> m_gate;
    IRBase* m_ir = nullptr;
    QPointer<WndIRReconnect> m_reconnect;
    // Their saves hold copies of what they write; those still running when
    // the window goes end off the GUI thread.
    FileSaver m_ana_saver;
    FileSaver m_report_saver;
    FileSaver m_picture_saver;
    FileSaver m_copy_saver;
    FileSaver m_copy_temp_saver;
    OffThreadQuestion<QString> m_save_refusal;
    QVector<PictureSave> m_picture_saves;  // the kinds of the picture saves not ended, in order
    // What the reports not ended found, in order; their saver fills them.
    QVector<std::shared_ptr<PictureReportOutcome>> m_report_outcomes;
    QString m_report_path;      // the last report written or tried
    QString m_report_template;  // the template or layout it was made with
    int m_report_cut_values = 0;  // the values it shortened to fit
    bool m_rule_aliases = false;
    QString m_snapshot_failure;  // folder and reason of the snapshot failure last told
    std::atomic<int> m_snapshots_writing{0};  // snapshots written off the GUI thread, not ended
};

// The cursor for a thermframe hit code at a rotation (0..4).
Qt::CursorShape cursor_for_hit_code(int hit_code, int rotation);
