#pragma once

#include <QString>

#include <cstdint>

namespace tarnwick {

// The program-wide settings values, loaded at start and saved at exit.
struct SettingsValues {
    // Window placement as read: outer top-left corner, client area size.
    std::int32_t Left = 300;
    std::int32_t Top = 300;
    std::int32_t Width = 595;
    std::int32_t Height = 270;

    QString FontName = QStringLiteral("Tahoma");
    QString FileName;  // the current list file
    std::int32_t FontSize = 10;
    std::int32_t FontAttr = 0;  // 1 bold, 2 italic, 4 underline, 8 strikeout, 16 cell height
    std::int32_t SortDirection = 0;
    std::int32_t SortColumn = 2;
    std::int32_t nWait = 5000;   // milliseconds a probe may take
    std::int32_t Parallel = 64;  // probes at once
    std::int32_t PerHost = 4;    // probes at once to one host
};

}  // namespace tarnwick
