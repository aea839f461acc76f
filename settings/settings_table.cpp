/*
 * Assigns defaults and resolves number settings from the rows of kSettingKeys. The constructor
 * reaches fields only through those rows, so a number field added without a row would stay
 * uninitialised.
 */
#include "settings_table.h"

namespace tarnwick {

SettingsValues::SettingsValues() {
    for (const SettingKey& row : kSettingKeys) {
        if (row.number != nullptr) {
            this->*row.number = row.defaultNumber;
        } else {
            this->*row.text = QString::fromUtf16(row.defaultText.data(),
                                                 static_cast<qsizetype>(row.defaultText.size()));
        }
    }
}

std::int32_t InRangeOrDefault(const SettingsValues& values, const SettingKey& key) {
    const std::int32_t value = values.*key.number;
    return value >= key.min && value <= key.max ? value : key.defaultNumber;
}

// With a default of 5000, 5000 gives 30000, while 30000 and 7000 both give 5000.
std::int32_t ToggledWait(std::int32_t nWait) {
    const std::int32_t normal = Setting(u"nWait").defaultNumber;
    return nWait == normal ? kLongWaitMs : normal;
}

}  // namespace tarnwick
