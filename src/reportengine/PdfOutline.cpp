/*
 * Turns a flat list of bookmarks with levels into the linked tree of a PDF outline. A first pass
 * finds parents, siblings and descendant counts as indexes into the list; a second writes the
 * objects, turning index i into object number firstItem + i.
 */
#include "reportengine/PdfOutline.h"

#include "reportengine/PdfSyntax.h"

namespace r10::reportengine::pdf {

namespace {

struct Node {
    int parent = -1; // index into the nodes; -1: the root
    int prev = -1;
    int next = -1;
    int first = -1;
    int last = -1;
    int descendants = 0;
};

void appendEntry(QByteArray& out, const char* key, int object) {
    out.append(key);
    appendInteger(out, object);
    out.append(" 0 R");
}

} // namespace

int writeOutline(FileWriter& file, const std::vector<Bookmark>& bookmarks) {
    if (bookmarks.empty())
        return 0;
    const int count = static_cast<int>(bookmarks.size());
    std::vector<Node> nodes(bookmarks.size());
    Node root;
    // The chain of open ancestors of the next bookmark, outermost first.
    std::vector<int> open;
    for (int i = 0; i < count; ++i) {
        const int level = bookmarks[std::size_t(i)].level;
        // Equal levels close each other, so they become siblings. With levels 0, 2, 1 the third
        // bookmark closes the second and both end up under the first, although their levels
        // differ.
        while (!open.empty() && bookmarks[std::size_t(open.back())].level >= level)
            open.pop_back();
        Node& node = nodes[std::size_t(i)];
        node.parent = open.empty() ? -1 : open.back();
        // The reference stays good because nodes has its full size from the start and never grows.
        Node& parent = node.parent < 0 ? root : nodes[std::size_t(node.parent)];
        if (parent.last >= 0) {
            nodes[std::size_t(parent.last)].next = i;
            node.prev = parent.last;
        } else {
            parent.first = i;
        }
        parent.last = i;
        // Bookmark i is not in the chain yet, so it counts for its ancestors but not for itself.
        // Levels 0, 1, 1, 0 give the first bookmark 2 and the root 4.
        for (int a : open)
            ++nodes[std::size_t(a)].descendants;
        ++root.descendants;
        open.push_back(i);
    }

    const int rootObject = file.reserve();
    // Numbers are reserved up front because items name siblings and children that are written
    // after them.
    const int firstItem = file.reserve(count);
    QByteArray rootBody("<</Type/Outlines");
    appendEntry(rootBody, "/First ", firstItem + root.first);
    appendEntry(rootBody, "/Last ", firstItem + root.last);
    rootBody.append("/Count ");
    appendInteger(rootBody, root.descendants);
    rootBody.append(">>");
    file.writeObject(rootObject, rootBody);

    for (int i = 0; i < count; ++i) {
        const Node& node = nodes[std::size_t(i)];
        const Bookmark& bookmark = bookmarks[std::size_t(i)];
        QByteArray item("<</Title");
        item.append(textString(bookmark.title));
        appendEntry(item, "/Parent ", node.parent < 0 ? rootObject : firstItem + node.parent);
        if (node.prev >= 0)
            appendEntry(item, "/Prev ", firstItem + node.prev);
        if (node.next >= 0)
            appendEntry(item, "/Next ", firstItem + node.next);
        if (node.first >= 0) {
            appendEntry(item, "/First ", firstItem + node.first);
            appendEntry(item, "/Last ", firstItem + node.last);
            item.append("/Count ");
            // A positive /Count marks an item as open; with every level open, its visible
            // descendants are all of them.
            appendInteger(item, node.descendants);
        }
        item.append("/Dest[");
        appendInteger(item, bookmark.pageObject);
        item.append(" 0 R/XYZ 0 ");
        appendNumber(item, bookmark.topPoints, 2);
        // The null zoom leaves the reader's current magnification as it is.
        item.append(" null]>>");
        file.writeObject(firstItem + i, item);
    }
    return rootObject;
}

} // namespace r10::reportengine::pdf
