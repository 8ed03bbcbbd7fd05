#include "maintenance/site_list_model.h"

#include "platform/ui/ansi_text.h"

#include <QByteArray>

namespace korv {

namespace {

// No host name is longer. A longer one is shown cut short here, since the
// list would otherwise measure, shape and paint all of it, which takes
// minutes for a name of megabytes.
constexpr std::size_t kLongestHostName = 253;

QString shownName(std::string_view name)
{
    if (name.size() <= kLongestHostName)
        return fromAnsi(name);
    return fromAnsiStart(name.substr(0, kLongestHostName)) + QChar(0x2026); // an ellipsis
}

} // namespace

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
        return shownName(name);
    if (role == Qt::UserRole)
        return QByteArray(name.data(), static_cast<qsizetype>(name.size()));
    return {};
}

} // namespace korv
