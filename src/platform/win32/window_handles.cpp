/*
 * Gives widgets and icons 32-bit handles from one shared counter, with static tables that map
 * handles back. A widget keeps its handle in a dynamic property, so asking again returns the same
 * number, and its table entry goes when the widget is destroyed. Icons are found by Qt's cache
 * key, so copies of one icon share a handle; icon entries are never removed.
 */
#include "platform/win32/window_handles.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <map>

namespace korv {

namespace {

const char* const kHandleProperty = "korvWindowHandle";

// One sequence for windows and icons alike, so a handle names one thing only.
std::uint32_t nextHandle()
{
    static std::uint32_t last = 0x100;
    // Starting at 0x100 and stepping by 4, the first handle is 0x104, then 0x108.
    return last += 4;
}

std::map<std::uint32_t, QPointer<QWidget>>& windows()
{
    // QPointer goes null once its widget is destroyed, so a lookup gives nullptr even before the
    // entry is erased.
    static std::map<std::uint32_t, QPointer<QWidget>> table;
    return table;
}

struct IconTable {
    std::map<qint64, std::uint32_t> byKey;
    std::map<std::uint32_t, QIcon> byHandle;
};

IconTable& icons()
{
    static IconTable table;
    return table;
}

} // namespace

std::uint32_t windowHandle(QWidget& widget)
{
    const QVariant known = widget.property(kHandleProperty);
    if (known.isValid())
        return known.toUInt();
    const std::uint32_t handle = nextHandle();
    widget.setProperty(kHandleProperty, handle);
    windows()[handle] = &widget;
    QObject::connect(&widget, &QObject::destroyed, [handle] { windows().erase(handle); });
    return handle;
}

QWidget* windowFromHandle(std::uint32_t handle)
{
    const auto found = windows().find(handle);
    return found == windows().end() ? nullptr : found->second.data();
}

std::uint32_t iconHandle(const QIcon& icon)
{
    if (icon.isNull())
        return 0;
    IconTable& table = icons();
    // Copies of one QIcon share its cache key, which is how a copy finds the existing handle.
    const auto known = table.byKey.find(icon.cacheKey());
    if (known != table.byKey.end())
        return known->second;
    const std::uint32_t handle = nextHandle();
    table.byKey[icon.cacheKey()] = handle;
    table.byHandle[handle] = icon;
    return handle;
}

QIcon iconFromHandle(std::uint32_t handle)
{
    const auto found = icons().byHandle.find(handle);
    return found == icons().byHandle.end() ? QIcon() : found->second;
}

} // namespace korv
