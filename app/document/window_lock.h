#pragma once

class QWidget;

namespace tarnwick {

class ListDocument;
class ListLock;

// The window's side of the list's lock: the lock follows `document` to every file it names
// (Open, Save As), and a second window started on the list brings `window` to the front.
void FollowDocument(ListLock& lock, ListDocument& document);
void RaiseOnRequest(ListLock& lock, QWidget& window);

}  // namespace tarnwick
