/*
 * Settles which entries are probed and how verdicts count: unless skipped, a status other than
 * Good tallies as Bad.
 */
#include "check_types.h"

namespace tarnwick {

bool IsProbed(std::int32_t selected, int singleLink) {
    return singleLink != 0 || selected != 0;
}

Tally TallyOf(const LinkResult& result) {
    if (result.kind == ResultKind::Skipped) {
        return Tally::Skipped;
    }
    return result.status == Good ? Tally::Good : Tally::Bad;
}

}  // namespace tarnwick
