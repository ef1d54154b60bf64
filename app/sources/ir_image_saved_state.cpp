// Whether a picture holds changes its file does not have yet.
#include "sources/ir_image.h"

#include "thermframe.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QJsonDocument>

QByteArray IRImage::saved_state()
{
    void* frame = get_ir_data();
    if (m_b_normal_image || frame == nullptr) return QByteArray();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    float value = 0.0f;
    for (bool (*get)(void*, float&) : {thermframe_get_emiss, thermframe_get_dist, thermframe_get_env_temp,
                                       thermframe_get_rel_hum, thermframe_get_modify_temp,
                                       thermframe_get_enviroment_reference_temperature}) {
        out << (get(frame, value) ? value : -1.0f);
    }
    PaletteType type = PALETTE_TYPE_AUTO_EVERY_FRAME;
    thermframe_get_palette_type(frame, type);
    out << int(type);
    uint16_t low = 0, high = 0;
    if (type != PALETTE_TYPE_AUTO_EVERY_FRAME && thermframe_get_imaging_range(frame, low, high)) out << low << high;
    // The save stores the turn too.
    RotationAngle rotation = ROTATION_NONE;
    out << (thermframe_get_rotation_angle(frame, rotation) ? int(rotation) : -1);
    // The isotherm bands, which the picture's save is to keep as well.
    int32_t bands = 0;
    if (!thermframe_isotherm_get_count(frame, bands)) bands = 0;
    out << bands;
    for (int32_t i = 0; i < bands; ++i) {
        void* band = nullptr;
        float band_low = 0.0f, band_high = 0.0f;
        uint32_t colour = 0;
        bool flag = false;
        if (thermframe_isotherm_get_handle(frame, i, band, band_low, band_high, colour, flag))
            out << band_low << band_high << colour << flag;
    }
    // The objects, the palette and the texts as the save puts them into the
    // user data.
    QJsonObject user_data = m_user_data;
    save_anas_to_user_data(user_data);
    out << QJsonDocument(user_data).toJson(QJsonDocument::Compact);
    out << QByteArray(reinterpret_cast<const char*>(m_audio_tool.sound_bytes()),
                      static_cast<int>(m_audio_tool.sound_length()));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

bool IRImage::has_unsaved_changes()
{
    return !m_b_normal_image && !m_str_file_path.isEmpty() && get_ir_data() != nullptr &&
           saved_state() != m_saved_state;
}
