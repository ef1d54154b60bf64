// Reading and writing the element tree of one package part.
#include "xml_tree.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cassert>

namespace office::detail {

// Scans the attributes in stored order and compares qualified names exactly, so "w:val" and "val"
// differ. A missing attribute and one set to an empty value both give an empty QString; callers
// that must tell them apart use has_attribute.
QString XmlNode::attribute(const QString& attribute_name) const
{
    for (const auto& a : attributes) {
        if (a.first == attribute_name) {
            return a.second;
        }
    }
    return QString();
}

bool XmlNode::has_attribute(const QString& attribute_name) const
{
    for (const auto& a : attributes) {
        if (a.first == attribute_name) {
            return true;
        }
    }
    return false;
}

// Overwrites the first attribute with that name where it stands, so a rewritten part keeps its
// attribute order. Only a name not yet present is appended at the end.
void XmlNode::set_attribute(const QString& attribute_name, const QString& value)
{
    for (auto& a : attributes) {
        if (a.first == attribute_name) {
            a.second = value;
            return;
        }
    }
    attributes.push_back({attribute_name, value});
}

void XmlNode::remove_attribute(const QString& attribute_name)
{
    // Walks backwards so that removing an entry does not shift the ones still to be checked. Every
    // attribute with that name is removed, not just the first.
    for (int i = attributes.size() - 1; i >= 0; --i) {
        if (attributes[i].first == attribute_name) {
            attributes.remove(i);
        }
    }
}

XmlNode* XmlNode::child(const char* element_name) const
{
    // Text children never match, because is() also checks the kind.
    for (const auto& c : children) {
        if (c->is(element_name)) {
            return c.get();
        }
    }
    return nullptr;
}

XmlNode* XmlNode::child_or_add(const char* element_name)
{
    XmlNode* found = child(element_name);
    // A made child is appended after all existing children, whatever order the schema expects.
    return found != nullptr ? found : add(QString::fromLatin1(element_name));
}

XmlNode* XmlNode::add(const QString& element_name, std::initializer_list<std::pair<QString, QString>> attrs)
{
    auto node = std::make_unique<XmlNode>(element_name);
    for (const auto& a : attrs) {
        node->attributes.push_back(a);
    }
    return append(std::move(node));
}

void XmlNode::add_text(const QString& text)
{
    // Text added here goes through xml_safe, so characters XML 1.0 cannot carry are dropped. Text
    // read by parse_xml is stored as it was read.
    append(std::make_unique<XmlNode>(xml_safe(text), Text));
}

XmlNode* XmlNode::append(std::unique_ptr<XmlNode> node)
{
    return insert(children.size(), std::move(node));
}

XmlNode* XmlNode::insert(std::size_t index, std::unique_ptr<XmlNode> node)
{
    assert(index <= children.size());
    // The parent is set before ownership moves into children. The returned pointer stays valid
    // while the node is held here, because a vector reallocation moves only the unique_ptrs, not
    // the nodes. An index equal to size() appends.
    node->parent = this;
    XmlNode* raw = node.get();
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
    return raw;
}

std::unique_ptr<XmlNode> XmlNode::take(std::size_t index)
{
    assert(index < children.size());
    std::unique_ptr<XmlNode> node = std::move(children[index]);
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    // A detached node no longer points back into the tree it left; the caller owns it.
    node->parent = nullptr;
    return node;
}

std::size_t XmlNode::index_in_parent() const
{
    assert(parent != nullptr);
    // Linear in the number of siblings, because it compares pointers against each child in turn.
    for (std::size_t i = 0; i < parent->children.size(); ++i) {
        if (parent->children[i].get() == this) {
            return i;
        }
    }
    assert(false);
    return 0;
}

// Pre-order and depth-first: a match is pushed before its own descendants are searched, which
// keeps the output in document order. The node it is called on is never tested itself.
void XmlNode::find_all(const char* element_name, std::vector<XmlNode*>& out)
{
    for (const auto& c : children) {
        if (c->kind != Element) {
            continue;
        }
        if (c->is(element_name)) {
            out.push_back(c.get());
        }
        c->find_all(element_name, out);
    }
}

XmlNode* XmlNode::ancestor(const char* element_name) const
{
    // The search starts at the parent, so the node never counts as its own ancestor.
    for (XmlNode* p = parent; p != nullptr; p = p->parent) {
        if (p->is(element_name)) {
            return p;
        }
    }
    return nullptr;
}

bool parse_xml(const QByteArray& bytes, std::unique_ptr<XmlNode>& root, QString& error)
{
    QXmlStreamReader reader(bytes);
    // Prefixes stay as written; declarations arrive as attributes.
    reader.setNamespaceProcessing(false);
    std::unique_ptr<XmlNode> top;
    XmlNode* current = nullptr;
    // depth counts the elements open right now. Capping it at kMaxDepth also bounds the recursion
    // of write_node, clone_xml and find_all on the tree.
    int depth = 0;
    long long nodes = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Every token counts, including end tags, comments and whitespace. kMaxNodes therefore
        // bounds the tokens read, which is more than the nodes kept.
        if (++nodes > kMaxNodes) {
            error = QStringLiteral("more than %1 nodes").arg(kMaxNodes);
            return false;
        }
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > kMaxDepth) {
                error = QStringLiteral("nesting deeper than %1").arg(kMaxDepth);
                return false;
            }
            auto node = std::make_unique<XmlNode>(reader.qualifiedName().toString());
            const QXmlStreamAttributes attrs = reader.attributes();
            node->attributes.reserve(attrs.size());
            for (const QXmlStreamAttribute& a : attrs) {
                node->attributes.push_back({a.qualifiedName().toString(), a.value().toString()});
            }
            // current is null before the root opens and again after it closes, because the root's
            // parent is null. A second top-level element is then refused.
            if (current == nullptr) {
                if (top) {
                    error = QStringLiteral("more than one root element");
                    return false;
                }
                top = std::move(node);
                current = top.get();
            } else {
                current = current->append(std::move(node));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            current = current->parent;
        } else if (token == QXmlStreamReader::DTD) {
            // Package parts never carry a document type; refusing it keeps
            // entity tricks out.
            error = QStringLiteral("document type declaration");
            return false;
        } else if (token == QXmlStreamReader::Characters && current != nullptr) {
            current->append(std::make_unique<XmlNode>(reader.text().toString(), XmlNode::Text));
        }
    }
    // A reader error also ends the loop through atEnd(), so it is checked here. The partial tree
    // in top is freed on return.
    if (reader.hasError()) {
        error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        return false;
    }
    if (!top) {
        error = QStringLiteral("no root element");
        return false;
    }
    root = std::move(top);
    return true;
}

namespace {

// split: where the content of that element begins, set when it is written.
void write_node(QXmlStreamWriter& writer, const XmlNode& node, const XmlNode* split_at, const QByteArray& bytes,
                int& split)
{
    if (node.kind == XmlNode::Text) {
        writer.writeCharacters(node.name);
        return;
    }
    writer.writeStartElement(node.name);
    for (const auto& a : node.attributes) {
        writer.writeAttribute(a.first, a.second);
    }
    // Compared by address, so only that exact node in the tree splits the output.
    if (&node == split_at) {
        // Empty characters close the start tag, so that the cut falls after it.
        writer.writeCharacters(QString());
        split = bytes.size();
    }
    for (const auto& c : node.children) {
        write_node(writer, *c, split_at, bytes, split);
    }
    writer.writeEndElement();
}

QByteArray write_tree(const XmlNode& root, bool declaration, const XmlNode* split_at, int& split)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    // Auto-formatting is off so that no whitespace is inserted into content where it would count
    // as text.
    writer.setAutoFormatting(false);
    if (declaration) {
        // Writes a version 1.0 declaration with standalone="yes".
        writer.writeStartDocument(QStringLiteral("1.0"), true);
    }
    write_node(writer, root, split_at, bytes, split);
    if (declaration) {
        writer.writeEndDocument();
    }
    return bytes;
}

}  // namespace

std::unique_ptr<XmlNode> clone_xml(const XmlNode& node)
{
    auto copy = std::make_unique<XmlNode>(node.name, node.kind);
    copy->attributes = node.attributes;
    copy->children.reserve(node.children.size());
    for (const auto& c : node.children) {
        // append sets each copy's parent, so the copy is a consistent tree whose top has no
        // parent.
        copy->append(clone_xml(*c));
    }
    return copy;
}

QByteArray write_xml(const XmlNode& root)
{
    int split = -1;
    return write_tree(root, true, nullptr, split);
}

QByteArray write_xml_fragment(const XmlNode& node)
{
    int split = -1;
    return write_tree(node, false, nullptr, split);
}

// Example: with at being w:body under w:document, head ends with "<w:body>", and tail starts with
// the body's first child and ends with "</w:body></w:document>". If at is not in the tree, split
// stays -1.
void write_xml_split(const XmlNode& root, const XmlNode* at, QByteArray& head, QByteArray& tail)
{
    int split = -1;
    const QByteArray bytes = write_tree(root, true, at, split);
    assert(split >= 0);
    head = bytes.left(split);
    tail = bytes.mid(split);
}

QString xml_safe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A high surrogate directly followed by a low surrogate is copied as a pair, so characters
        // beyond the BMP survive.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
            continue;
        }
        if (c.isSurrogate()) {
            continue;
        }
        const ushort u = c.unicode();
        // C0 control characters are dropped except tab, line feed and carriage return; for example
        // "a\x01b" becomes "ab".
        if (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) {
            continue;
        }
        // U+FFFE and U+FFFF are not XML 1.0 characters.
        if (u == 0xFFFE || u == 0xFFFF) {
            continue;
        }
        out.append(c);
    }
    return out;
}

}  // namespace office::detail
