/*
 * Builds the string in one depth-first pass: an element's own data is written on first sight, its
 * children follow, and its bracket closes when the last is done.
 */
#pragma once

#include "xml/SimpleElement.h"

#include <QString>
#include <utility>
#include <vector>

// A one-line picture of a tree for comparing in tests: name{key=value;...}="text"(child,child).
// Walks without recursion, so it also serves for deeply nested trees.
inline QString dumpTree(const SimpleElement* root)
{
    if (!root)
        return QStringLiteral("null");
    QString out;
    // Each entry holds an open element and the index of its next child; -1 means its name,
    // attributes and text are still unwritten.
    std::vector<std::pair<const SimpleElement*, qsizetype>> path {{root, -1}};
    while (!path.empty()) {
        auto& [element, next] = path.back();
        if (next < 0) {
            out += element->Name();
            const auto keys = element->Attributes().Keys();
            if (!keys.isEmpty()) {
                QStringList pairs;
                for (const QString& key : keys)
                    pairs << key + u'=' + element->Attributes().Item(key);
                out += u'{' + pairs.join(u';') + u'}';
            }
            if (!element->Text().isEmpty())
                out += QStringLiteral("=\"") + element->Text() + u'"';
            next = 0;
            if (element->ChildElements().Count() > 0)
                out += u'(';
        }
        const SimpleElements& children = element->ChildElements();
        if (next < children.Count()) {
            if (next > 0)
                out += u',';
            // The index must advance before emplace_back, which may reallocate the vector and
            // leave element and next dangling.
            const SimpleElement* child = children.Item(next++);
            path.emplace_back(child, -1);
            continue;
        }
        // With children b and c, a reaches this at next = 2, completing a(b,c).
        if (children.Count() > 0)
            out += u')';
        path.pop_back();
    }
    return out;
}
