#pragma once
// The rows of View Sites' name list. Each row keeps the name's bytes as read
// from the file, so a name that is not valid text in the locale still matches
// its line exactly; only its display is converted.
#include "hosttable/hosts_file.h"

#include <QAbstractListModel>

namespace korv {

class SiteListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces every row at once, in the given order.
    void setNames(HostLines names);
    void removeName(int row);
    std::string_view nameAt(int row) const { return names_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the name as text, a name longer than any host name cut short
    // after its 253rd byte with an ellipsis; Qt::UserRole: all its bytes
    // (QByteArray).
    QVariant data(const QModelIndex& index, int role) const override;

private:
    HostLines names_;
};

} // namespace korv
