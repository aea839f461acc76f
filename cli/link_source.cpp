#include "link_source.h"

namespace tarnwick {

bool LinkSource::wentBad(const LinkResult& result) const {
    // Bookmarks carry no status of their own: each bad link there is news.
    return result.status == Bad;
}

void LinkSource::takeResults(const QList<LinkResult>&) {}

void LinkSource::describe(EntryId, ResultRecord&) const {}

bool LinkSource::writeBack() {
    return true;
}

}  // namespace tarnwick
