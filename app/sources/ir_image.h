// The still-picture source: one picture file held by a picfold object. A
// file picfold cannot read is still shown when Qt loads it as an ordinary
// picture (a plain image without temperatures).
#pragma once

#include "views/audio_tool.h"
#include "sources/ir_base.h"

#include <QByteArray>
#include <QJsonObject>
#include <QVector>

#include <map>

class IRImage : public IRBase {
    Q_OBJECT

public:
    // Plain images larger than this are refused before they are decoded.
    static constexpr qint64 kMaxPlainPixels = 16384LL * 16384LL;
    // Stored user data longer than this is not read.
    static constexpr uint32_t kMaxUserDataBytes = 16u << 20;
    // "VYAutoImaging" of a national-grid picture saved with continuous
    // automatic imaging (1 stands for automatic imaging once, 0 for the
    // stored range).
    static constexpr int kAutoImagingContinuous = 3;

    explicit IRImage(WndIRShow* owner);
    ~IRImage() override;

    void* get_ir_data() const override;
    void* get_ir_paint() const override;
    bool open_file(const QString& path) override;
    // A plain picture already in memory, shown as if opened from the file
    // `name`; nothing is read or written.
    bool open_plain_image(const QImage& image, const QString& name);
    bool save_anas_to_user_data(QJsonObject& user_data) override;
    bool save_image_to_file() override;
    bool save_image_to_png() override;
    bool has_unsaved_changes() override;
    bool keep_unsaved_changes() override;
    bool save_as_image_to_file(const QString& path) override;
    bool save_as_sgcc_image_to_file(const QString& path) override;
    void* prepare_image_to_file() override;
    void own_save_ended(bool saved) override;
    void* prepare_as_image_to_file(const QString& path) override;
    void* prepare_as_sgcc_image_to_file(const QString& path) override;
    QString copy_to_path(const QString& target_base) override;
    // copy_to_path of the picture file `source`: touches no source object,
    // so it may run on any thread.
    static QString copy_file_to(const QString& source, const QString& target_base);
    bool set_use_temperature_para(bool on) override;
    bool add_source_property(QJsonObject& json) override;
    // The report of the picture to the document (a Word template or the
    // report layout chosen in the settings), for the window's saver to build.
    std::unique_ptr<PictureReport> prepare_report(const QString& document_path) override;
    bool fill_report_info(ReportFieldValues& values) override;
    QString get_ir_name() const override;
    // The name of the picture's file, which its alarm snapshots carry.
    QString get_file_name() const override;
    void set_source_property(const QJsonObject& json) override;
    QJsonObject get_user_data() const override { return m_user_data; }
    QJsonValue set_user_data_value(const QString& key, const QJsonValue& value) override
    {
        const QJsonValue replaced = m_user_data.value(key);
        m_user_data.insert(key, value);
        return replaced;
    }

    // The voice note's recorder and player.
    AudioTool& audio_tool() { return m_audio_tool; }

    // User data of the picture.
    bool load_user_data();
    bool apply_view_settings();
    // Palette, imaging and rotation into the user data, before a save in
    // the national-grid form or another.
    bool store_view_settings(bool national_grid);
    bool load_sound_data();
    void load_stored_anas();
    // The bands the picture's user data holds replace those of the picture
    // before; a picture without bands shows none.
    void load_stored_isotherms();
    QString get_altitude_text() const;
    QString get_longitude_text() const;
    QString get_latitude_text() const;
    QString get_preset_text() const;
    QString get_user_data_string(const QString& key) const;

    // The PNG written next to a picture by save_image_to_png.
    static QString png_path_for(const QString& picture_path);
    // Parses stored user-data bytes: anything that is not a JSON object is
    // an empty object.
    static QJsonObject parse_user_data(const QByteArray& bytes);
    // The user data stored in a frame document; an empty object when there
    // is none or it is larger than kMaxUserDataBytes.
    static QJsonObject read_user_data(void* frame);
    // Imaging range and rotation stored with a picture (and the palette of
    // a national-grid one), applied to its frame; true when the rotation
    // was set.
    static bool apply_view_settings_to(void* frame, const QJsonObject& user_data, bool national_grid);
    // A picture loaded off the window (handle: its picfold container)
    // prepared as the window opens it: continuous automatic imaging, the
    // stored temperature parameters, then the stored view. Answers the
    // picture's user data.
    static QJsonObject show_as_opened(void* handle, void* frame, bool national_grid);
    // The stored imaging range (or automatic imaging) alone.
    static void apply_imaging_to(void* frame, const QJsonObject& user_data);
    // The stored rotation alone (none without the key); true when set.
    static bool apply_rotation_to(void* frame, const QJsonObject& user_data);
    // The analysis objects a national-grid picture keeps in its user data
    // ("VYAnas"), added to its frame; the handles of those added.
    static QVector<void*> add_stored_anas_to(void* frame, const QJsonObject& user_data);
    // User-data texts as the picture shows them.
    static QString altitude_text_of(const QJsonObject& user_data);
    static QString longitude_text_of(const QJsonObject& user_data);
    static QString latitude_text_of(const QJsonObject& user_data);
    static QString preset_text_of(const QJsonObject& user_data);

protected:
    void timerEvent(QTimerEvent* event) override;
    // With the site's GPS text, without the radiometric block.
    void* prepare_clipboard_picture() override;

private:
    // A new picture starts without alarm conditions; an IR picture runs the
    // timer that marks alarmed objects.
    void reset_warning_conditions();
    // Puts the user data (and, for ordinary pictures, the voice note) into
    // the frame document before a save.
    void put_user_data_into_frame(bool with_sound, bool national_grid);
    // The rotation shown goes into the user data, so that the picture
    // reopens turned as its saved pixels are.
    void store_rotation();
    bool save_picture(const QString& path, bool png, bool append);
    void* prepare_picture(const QString& path, bool png);
    // The user data put into the frame for a national-grid save; answers
    // the picture's storage time (empty: none).
    std::string prepare_grid_save();
    bool load_plain_image(const QString& path);
    // What a save of the picture would write (parameters, imaging, objects,
    // user data, voice note), to compare with the state last opened or saved.
    QByteArray saved_state();
    void mark_saved()
    {
        m_saved_state = m_file_state = saved_state();
        m_saving_states.clear();
    }

    QByteArray m_sound_bytes;
    uint32_t m_sound_length = 0;
    AudioTool m_audio_tool;
    QJsonObject m_user_data;
    bool m_b_first_opening = true;
    // The state counted as saved (that of the last save begun), that of
    // the file as last saved whole, and those of the own saves not ended.
    QByteArray m_saved_state;
    QByteArray m_file_state;
    QVector<QByteArray> m_saving_states;
    std::map<void*, int> m_warned_anas;
};
