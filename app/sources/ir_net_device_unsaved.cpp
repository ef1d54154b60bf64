// The work a user made on a live camera that nothing saves: its analysis
// objects, its alarm conditions and the samples its trend charts took.
#include "sources/ir_net_device.h"

#include "alarms/warning_condition.h"
#include "charts/manager_chart_trend.h"
#include "shell/file_name_component.h"
#include "shell/recovery_copies.h"
#include "sources/frame_anas.h"
#include "save_file.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

bool IRNetDevice::has_unsaved_changes()
{
    // Any analysis object listed on the frame document counts as unsaved, since nothing writes
    // them out.
    if (!frame_anas::listed(get_ir_data()).isEmpty()) return true;
    if (m_p_warning_condition != nullptr && !m_p_warning_condition->get_warning_condition().isEmpty()) return true;
    // A trend id of 0 means no trend is registered, and chart samples are then not checked.
    const int trend = m_n_trend_id.load();
    return trend != 0 && ManagerChartTrend::instance()->has_uncopied_samples(trend);
}

bool IRNetDevice::keep_unsaved_changes()
{
    // With nothing unsaved there is nothing to keep, and success is reported.
    if (!has_unsaved_changes()) return true;
    QJsonObject work{{"camera", get_file_name()}, {"address", m_ip}, {"objects", frame_anas::listed(get_ir_data())}};
    if (m_p_warning_condition != nullptr) work.insert("conditions", m_p_warning_condition->get_warning_condition());
    const int trend = m_n_trend_id.load();
    if (trend != 0) {
        work.insert("trend_samples", QJsonArray::fromStringList(ManagerChartTrend::instance()->uncopied_samples_text(trend)));
    }
    const QByteArray bytes = QJsonDocument(work).toJson();
    const QString name = file_name_component::from_outside(get_file_name()) + QStringLiteral("-camera.json");
    // keep gets a factory: given a target path, it returns the write action, which holds its own
    // copy of the bytes and the path so it can run after this function returns.
    return recovery_copies::keep(name, [&bytes](const QString& target) -> FileSaver::Write {
        return [bytes, target] {
            vy::SaveFile file(target);
            QString error;
            // Fails if opening, writing every byte or committing fails; a short write counts as
            // failure.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
                !vy::commit_save_file(file, &error)) {
                qCWarning(lc_source) << "camera work: cannot write" << target << file.errorString() << error;
                return false;
            }
            return true;
        };
    });
}
