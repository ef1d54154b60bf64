// A report picture with values set by the test: what a picture component
// shows and reads, without a picture file.
#pragma once

#include "reports/report_picture.h"

#include <QHash>
#include <QJsonObject>
#include <QPainter>
#include <QRect>

#include <memory>

// Stands in for a real picture file. All values live in one FakePictureData, which the test and
// the picture share through a shared pointer. The test sets the values the picture reports, then
// reads back what the component did: the path opened, the rect painted, mouse releases and the
// shape being added. The read methods copy a field out and return a success flag. A save prepared
// for later goes through a new FakeReportPicture over the same data, so it writes the width and
// height in force when it runs.
struct FakePictureData {
    QString path = "/pictures/s1-s2-s3-s4-s5-s6.jpg";
    bool opens = true;
    bool visible = false;
    bool sgcc = false;
    int width = 320;
    int height = 240;
    bool values_ok = true;
    float emissivity = 0.95f;
    float distance = 5.0f;
    float ambient = 25.0f;
    float humidity = 0.65f;
    float reference = -999.0f;
    bool reference_ok = true;
    float max = 123.7f;
    float min = 12.2f;
    float avg = 40.5f;
    // The measuring range; none while low > high.
    float range_low = 1.0f;
    float range_high = 0.0f;
    QVector<ReportAnalysis> analyses;
    QString storage_time = "20260314093015";
    QHash<QString, QString> user_data;
    int kind_under_mouse = 100;
    // -1 means no shape is being added; add_shape stores the shape and end_add_shape puts -1 back.
    int shape_added = -1;
    int mouse_ups = 0;
    bool ana_changed = false;
    // The last path open_file accepted; it stays empty while opens is false.
    QString opened;
    // The last rect paint_in_rect was given.
    QRect painted;
};

class FakeReportPicture : public ReportPicture {
public:
    explicit FakeReportPicture(std::shared_ptr<FakePictureData> data) : m_data(std::move(data)) {}

    bool open_file(const QString& path) override
    {
        // A refused open leaves both path and opened as they were.
        if (!m_data->opens) return false;
        m_data->opened = path;
        m_data->path = path;
        return true;
    }
    bool open_image(const QImage& image, const QString& name) override
    {
        // A null image fails before open_file is reached. Otherwise the name is treated as the
        // file path, so the opens flag applies here too. The image's pixels are not kept.
        return !image.isNull() && open_file(name);
    }
    QString file_path() const override { return m_data->path; }
    bool is_visible_picture() const override { return m_data->visible; }
    bool is_sgcc_picture() const override { return m_data->sgcc; }
    int width() const override { return m_data->width; }
    int height() const override { return m_data->height; }
    void paint_in_rect(QPainter* painter, const QRect& rect) override
    {
        m_data->painted = rect;
        painter->fillRect(rect, QColor(200, 80, 40));
    }
    void set_show_size(int, int) override {}
    void mouse_down(int, int) override {}
    void mouse_move(int, int) override {}
    void mouse_up(int, int) override { ++m_data->mouse_ups; }
    void mouse_double_clicked(int, int) override {}
    bool is_ana_changed() const override { return m_data->ana_changed; }
    void add_shape(int shape) override { m_data->shape_added = shape; }
    void end_add_shape() override { m_data->shape_added = -1; }
    // Reports success but leaves analyses unchanged.
    bool delete_ana() override { return true; }
    bool delete_all_ana() override
    {
        // From here on analyses_of_kind finds nothing, whatever the kind.
        m_data->analyses.clear();
        return true;
    }
    bool ana_kind_at(int, int, int& kind) override
    {
        // Every point counts as a hit and gets the same kind.
        kind = m_data->kind_under_mouse;
        return true;
    }
    bool set_ir_property(const QJsonObject& json) override
    {
        // Only the emissivity key is taken; any other key is ignored, yet the call still succeeds.
        if (json.contains("strSettingEmiss")) m_data->emissivity = float(json.value("strSettingEmiss").toDouble());
        return true;
    }
    QJsonObject get_ir_property() override { return QJsonObject{{"strSettingEmiss", double(m_data->emissivity)}}; }
    // Both saves write the same plain gray image, so a grid picture's file looks no different from
    // a plain one.
    bool save_as_image_to_file(const QString& path) override { return write(path); }
    bool save_as_sgcc_image_to_file(const QString& path) override { return write(path); }
    PreparedSave prepare_image_save(bool) override
    {
        // The lambda holds its own copy of the shared pointer, so the data stays alive after this
        // picture is destroyed. The bool argument is not used.
        const std::shared_ptr<FakePictureData> data = m_data;
        return [data](const QString& path) { return FakeReportPicture(data).write(path); };
    }

    bool read_emissivity(float& v) const override { return read(m_data->emissivity, v); }
    bool read_distance(float& v) const override { return read(m_data->distance, v); }
    bool read_ambient_temperature(float& v) const override { return read(m_data->ambient, v); }
    bool read_relative_humidity(float& v) const override { return read(m_data->humidity, v); }
    bool read_reference_temperature(float& v) const override
    {
        // Governed by its own reference_ok flag rather than values_ok.
        v = m_data->reference;
        return m_data->reference_ok;
    }
    bool read_max_temperature(float& v) const override { return read(m_data->max, v); }
    bool read_min_temperature(float& v) const override { return read(m_data->min, v); }
    bool read_avg_temperature(float& v) const override { return read(m_data->avg, v); }
    bool read_measuring_range(float& low, float& high) const override
    {
        // The value is handed out even on failure. With the defaults, 1.0 and 0.0, the result is
        // false.
        low = m_data->range_low;
        high = m_data->range_high;
        return low <= high;
    }
    // Each analysis carries the picture's range, as a frame's do.
    QVector<ReportAnalysis> analyses_of_kind(int kind) const override
    {
        QVector<ReportAnalysis> list;
        // The loop works on a copy of each analysis, so writing the range here never changes the
        // stored list.
        for (ReportAnalysis analysis : m_data->analyses) {
            if (analysis.kind != kind) continue;
            analysis.range_low = m_data->range_low;
            analysis.range_high = m_data->range_high;
            list.append(analysis);
        }
        return list;
    }
    QString storage_time() const override { return m_data->storage_time; }
    QString user_data_string(const QString& key) const override { return m_data->user_data.value(key); }
    QString preset_text() const override { return m_data->user_data.value("preset"); }
    QString latitude_text() const override { return m_data->user_data.value("latitude"); }
    QString longitude_text() const override { return m_data->user_data.value("longitude"); }
    QString altitude_text() const override { return m_data->user_data.value("altitude"); }

private:
    // v is written even when values_ok is false, so a caller that ignores the result still gets
    // the field.
    bool read(float source, float& v) const
    {
        v = source;
        return m_data->values_ok;
    }
    bool write(const QString& path)
    {
        // QImage::save chooses the format from the path's suffix and returns false if the suffix
        // is unknown or the file cannot be written.
        QImage image(m_data->width, m_data->height, QImage::Format_RGB32);
        image.fill(Qt::gray);
        return image.save(path);
    }

    std::shared_ptr<FakePictureData> m_data;
};

// Sets all four ok flags. The range fields keep their defaults until analyses_of_kind overwrites
// them.
inline ReportAnalysis fake_analysis(int kind, const QString& alias, float max, float min = 0.0f, float avg = 0.0f)
{
    ReportAnalysis analysis;
    analysis.kind = kind;
    analysis.alias = alias;
    analysis.alias_ok = analysis.max_ok = analysis.min_ok = analysis.avg_ok = true;
    analysis.max = max;
    analysis.min = min;
    analysis.avg = avg;
    return analysis;
}
