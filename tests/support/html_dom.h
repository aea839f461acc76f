#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace tarnwick::testing {

// An HTML page as libxml2's HTML parser reads it (as a browser with scripts off shows it),
// asked by XPath.
class HtmlDom {
public:
    explicit HtmlDom(const QByteArray& html);
    ~HtmlDom();
    HtmlDom(const HtmlDom&) = delete;
    HtmlDom& operator=(const HtmlDom&) = delete;

    bool parsed() const { return m_doc != nullptr; }
    // The text of each node `xpath` finds: an element's text content, an attribute's value.
    QStringList texts(const char* xpath) const;
    int count(const char* xpath) const { return static_cast<int>(texts(xpath).size()); }

private:
    struct Doc;
    std::unique_ptr<Doc> m_doc;
};

}  // namespace tarnwick::testing
