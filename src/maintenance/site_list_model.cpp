#include "maintenance/site_list_model.h"

#include "platform/ui/ansi_text.h"

#include <QByteArray>

namespace korv {

void SiteListModel::setNames(HostLines names)
{
    beginResetModel();
    names_ = std::move(names);
    endResetModel();
}

void SiteListModel::removeName(int row)
{
    beginRemoveRows({}, row, row);
    names_.erase(static_cast<std::size_t>(row));
    endRemoveRows();
}

int SiteListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant SiteListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::string_view name = nameAt(index.row());
    if (role == Qt::DisplayRole)
        return fromAnsi(name);
    if (role == Qt::UserRole)
        return QByteArray(name.data(), static_cast<qsizetype>(name.size()));
    return {};
}

} // namespace korv
