/*
 * Holds the rule tree as owned nodes and shows it to QML as a flat list of the nodes whose
 * ancestors are all expanded. Each node sits in its parent's children vector (m_top at the top
 * level), in its parent's name index, and in m_nodes under a uid that starts at 1 and is never
 * reused, so 0 means the top level or none. Every public change is followed by fill_rows, which
 * walks the tree again and rebuilds m_rows inside a model reset. sig_count_changed goes out only
 * when the number of shown rows differs.
 */
#include "rules/item_tree_rule_model.h"

#include "rules/data_sql.h"

#include <QJsonArray>

#include <algorithm>
#include <functional>

// data_level is the depth a node was made for (0 type, 1 voltage, 2 part, 3 shape) and level is
// its depth below its parent; the two agree for nodes made by add_rule. rule_id holds the rule's
// id on shape nodes and 0 on the others.
struct ItemTreeRuleModel::Node {
    int uid = 0;
    QString name;
    qint64 rule_id = 0;
    int data_level = 0;
    int level = 0;
    bool expand = false;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    QHash<QString, Node*> index;  // children by name
};

ItemTreeRuleModel::ItemTreeRuleModel(QObject* parent) : QAbstractListModel(parent) {}

ItemTreeRuleModel::~ItemTreeRuleModel() = default;

int ItemTreeRuleModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ItemTreeRuleModel::data(const QModelIndex& index, int role) const
{
    // A row out of range answers an empty variant instead of reading past m_rows.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Node* n = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case TreeName:
    // DisplayRole also gives the name, so views that ask for display text see it.
    case Qt::DisplayRole:
        return n->name;
    case TreeLevel:
        return n->level;
    case TreeID:
        return n->rule_id;
    case TreeDataLevel:
        return n->data_level;
    case TreeExpand:
        return n->expand;
    case TreeHasChildren:
        return !n->children.empty();
    case TreeNode:
        return n->uid;
    default:
        return {};
    }
}

QHash<int, QByteArray> ItemTreeRuleModel::roleNames() const
{
    return {{TreeName, "TreeName"},           {TreeLevel, "TreeLevel"},   {TreeID, "TreeID"},
            {TreeDataLevel, "TreeDataLevel"}, {TreeExpand, "TreeExpand"}, {TreeHasChildren, "TreeHasChildren"},
            {TreeNode, "TreeNode"}};
}

ItemTreeRuleModel::Node* ItemTreeRuleModel::node(int id) const
{
    // Unknown ids, 0 among them, answer null.
    const auto it = m_nodes.find(id);
    return it == m_nodes.end() ? nullptr : it->second;
}

std::vector<std::unique_ptr<ItemTreeRuleModel::Node>>& ItemTreeRuleModel::children_of(Node* parent)
{
    // A null parent stands for the top level, here and in the next two helpers.
    return parent == nullptr ? m_top : parent->children;
}

QHash<QString, ItemTreeRuleModel::Node*>& ItemTreeRuleModel::index_of(Node* parent)
{
    return parent == nullptr ? m_top_index : parent->index;
}

ItemTreeRuleModel::Node* ItemTreeRuleModel::child(Node* parent, const QString& name) const
{
    const QHash<QString, Node*>& index = parent == nullptr ? m_top_index : parent->index;
    return index.value(name, nullptr);
}

ItemTreeRuleModel::Node* ItemTreeRuleModel::append(Node* parent, const QString& name, qint64 id, int data_level,
                                                   bool expand)
{
    // The node is indexed by name before it is moved into its parent's vector; raw stays valid
    // because moving the unique_ptr keeps the same object.
    auto n = std::make_unique<Node>();
    n->uid = m_next_id++;
    n->name = name;
    n->rule_id = id;
    n->data_level = data_level;
    n->level = parent == nullptr ? 0 : parent->level + 1;
    n->expand = expand;
    n->parent = parent;
    Node* raw = n.get();
    m_nodes[raw->uid] = raw;
    index_of(parent).insert(raw->name, raw);
    children_of(parent).push_back(std::move(n));
    return raw;
}

void ItemTreeRuleModel::forget(Node* n)
{
    // This drops the node and its whole subtree from m_nodes, deepest first. The nodes are freed
    // only when the caller erases their owning unique_ptr.
    for (auto& child : n->children) {
        forget(child.get());
    }
    m_nodes.erase(n->uid);
}

void ItemTreeRuleModel::fill_rows()
{
    m_rows.clear();
    // This is a std::function so that the lambda can call itself. A collapsed node's subtree is
    // skipped: an expanded type A whose only voltage B is closed gives the rows A, B.
    std::function<void(const std::vector<std::unique_ptr<Node>>&)> walk =
        [&](const std::vector<std::unique_ptr<Node>>& nodes) {
            for (const auto& n : nodes) {
                m_rows.push_back(n.get());
                if (n->expand) {
                    walk(n->children);
                }
            }
        };
    walk(m_top);
}

void ItemTreeRuleModel::rebuild_rows()
{
    // The count is taken before the reset, so the signal fires only when the number of shown rows
    // changed. A toggle that leaves the count the same still resets the views.
    const int before = rowCount();
    beginResetModel();
    fill_rows();
    endResetModel();
    if (rowCount() != before) {
        emit sig_count_changed();
    }
}

void ItemTreeRuleModel::init_rule_tree(int n_sub_type)
{
    reset_tree(DataSql::instance()->rule_tree_rows(n_sub_type));
}

void ItemTreeRuleModel::reset_tree(const std::vector<RuleTreeRow>& rules)
{
    const int before = rowCount();
    // One reset for the whole tree, however many rules it holds.
    beginResetModel();
    m_rows.clear();
    // The uids are not restarted with the tree, so an id QML still holds after a reload finds no
    // node rather than a different one.
    m_top.clear();
    m_top_index.clear();
    m_nodes.clear();
    for (const RuleTreeRow& rule : rules) {
        // Each rule goes in closed, whatever was expanded before.
        add_rule(rule.id, rule.dev_type, rule.voltage, rule.part, rule.shape, false);
    }
    fill_rows();
    endResetModel();
    if (rowCount() != before) {
        emit sig_count_changed();
    }
}

ItemTreeRuleModel::Node* ItemTreeRuleModel::add_rule(qint64 id, const QString& dev_type, const QString& voltage,
                                                      const QString& part, const QString& shape, bool expand)
{
    // The first three names are walked as levels 0 to 2, and any missing node is made; the shape
    // becomes the level 3 leaf. The rules (T, 110kV, P, S1) and (T, 110kV, P, S2) share the T,
    // 110kV and P nodes, so P gets two children.
    const QString names[3] = {dev_type, voltage, part};
    Node* parent = nullptr;
    for (int level = 0; level < 3; ++level) {
        Node* found = child(parent, names[level]);
        if (found == nullptr) {
            parent = append(parent, names[level], 0, level, expand);
            continue;
        }
        // Only the existing nodes on the path are opened here; new nodes take expand from append.
        if (expand) {
            found->expand = true;
        }
        parent = found;
    }
    Node* leaf = child(parent, shape);
    // Because a name is looked up before it is appended, a parent's children keep distinct names.
    // A shape already under that part is answered as it is: its rule_id stays and the new id is
    // not stored.
    return leaf != nullptr ? leaf : append(parent, shape, id, 3, expand);
}

int ItemTreeRuleModel::insert_detect_item(qint64 n_id, const QString& str_dev_type, const QString& str_dev_voltage,
                                          const QString& str_dev_part, const QString& str_shape, bool b_expand)
{
    Node* shape = add_rule(n_id, str_dev_type, str_dev_voltage, str_dev_part, str_shape, b_expand);
    rebuild_rows();
    return shape->uid;
}

int ItemTreeRuleModel::find_object(int parent, const QString& name) const
{
    // 0 names the top level. Any other id must be a live node, or the answer is 0.
    Node* p = parent == 0 ? nullptr : node(parent);
    if (parent != 0 && p == nullptr) {
        return 0;
    }
    const Node* found = child(p, name);
    return found != nullptr ? found->uid : 0;
}

bool ItemTreeRuleModel::remove_object(int parent, const QString& name)
{
    Node* p = parent == 0 ? nullptr : node(parent);
    if (parent != 0 && p == nullptr) {
        return false;
    }
    Node* found = child(p, name);
    if (found == nullptr) {
        return false;
    }
    // The iterator is found before forget and the index removal, which leave the vector alone, so
    // it is still valid for the erase that frees the subtree.
    auto& nodes = children_of(p);
    const auto it = std::find_if(nodes.begin(), nodes.end(), [found](const auto& n) { return n.get() == found; });
    forget(found);
    index_of(p).remove(name);
    nodes.erase(it);
    rebuild_rows();
    return true;
}

void ItemTreeRuleModel::set_object_expand(int id)
{
    if (Node* n = node(id)) {
        // Only this node flips. Its children keep their own expand states, so reopening it shows
        // the subtree as it was.
        n->expand = !n->expand;
        rebuild_rows();
    }
}

int ItemTreeRuleModel::get_object_height() const
{
    // Every row is item_height() high, so 7 shown rows give 7 * 20 = 140.
    return rowCount() * item_height();
}

bool ItemTreeRuleModel::is_empty() const
{
    // This is true only when there are no top nodes, whatever rows are shown.
    return m_top.empty();
}

void ItemTreeRuleModel::clear_all()
{
    // An empty rule list clears everything in one reset.
    reset_tree({});
}

QJsonObject ItemTreeRuleModel::get_node_info(int id) const
{
    const Node* n = node(id);
    if (n == nullptr) {
        return {};
    }
    // The keys match the role names. The parent's name is empty at level 0 and the grandparent's
    // name is empty at levels 0 and 1.
    return {{"TreeName", n->name},
            {"TreeLevel", n->level},
            {"TreeID", n->rule_id},
            {"TreeDataLevel", n->data_level},
            {"TreeExpand", n->expand},
            {"str_parent", n->parent != nullptr ? n->parent->name : QString()},
            {"str_grandparent",
             n->parent != nullptr && n->parent->parent != nullptr ? n->parent->parent->name : QString()}};
}

int ItemTreeRuleModel::get_parent(int id) const
{
    const Node* n = node(id);
    return n != nullptr && n->parent != nullptr ? n->parent->uid : 0;
}
