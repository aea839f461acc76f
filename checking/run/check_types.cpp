#include "check_types.h"

namespace tarnwick {

bool IsProbed(std::int32_t selected, int singleLink) {
    return singleLink != 0 || selected != 0;
}

}  // namespace tarnwick
