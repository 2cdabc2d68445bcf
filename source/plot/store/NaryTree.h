// A small ordered n-ary tree container with pre-order and sibling positions, used by the XML documents.
#pragma once

#include <cstddef>
#include <utility>

// Every node knows its parent, first and last child and both siblings. The top-level nodes are
// chained between a head and a foot sentinel, so a pre-order walk from begin() ends at the foot.
template <class T>
class NaryTree {
public:
    struct Node {
        Node* parent = nullptr;
        Node* firstChild = nullptr;
        Node* lastChild = nullptr;
        Node* prevSibling = nullptr;
        Node* nextSibling = nullptr;
        T data{};
    };

    // A position in pre-order: a node plus the skip-children flag of the next increment.
    class pre_order_iterator {
    public:
        pre_order_iterator() = default;
        explicit pre_order_iterator(Node* n) : node(n) {}

        T& operator*() const { return node->data; }
        T* operator->() const { return &node->data; }
        bool operator==(const pre_order_iterator& o) const { return node == o.node; }
        bool operator!=(const pre_order_iterator& o) const { return node != o.node; }

        // Skips the children of the current node on the next increment.
        pre_order_iterator& skip_children() {
            skipCurrentChildren = true;
            return *this;
        }

        pre_order_iterator& operator++() {
            if (node->firstChild != nullptr && !skipCurrentChildren) {
                node = node->firstChild;
            } else {
                skipCurrentChildren = false;
                while (node->nextSibling == nullptr) {
                    node = node->parent;
                    if (node == nullptr) return *this;
                }
                node = node->nextSibling;
            }
            return *this;
        }

        pre_order_iterator& operator--() {
            if (node->prevSibling != nullptr) {
                node = node->prevSibling;
                while (node->lastChild != nullptr) node = node->lastChild;
            } else {
                node = node->parent;
            }
            return *this;
        }

        Node* node = nullptr;
        bool skipCurrentChildren = false;
    };

    // Iterates the children of one parent, from its first child to the null end.
    class sibling_iterator {
    public:
        sibling_iterator() = default;
        sibling_iterator(Node* n, Node* p) : node(n), parentNode(p) {}

        T& operator*() const { return node->data; }
        T* operator->() const { return &node->data; }
        bool operator==(const sibling_iterator& o) const { return node == o.node; }
        bool operator!=(const sibling_iterator& o) const { return node != o.node; }
        sibling_iterator& operator++() {
            node = node->nextSibling;
            return *this;
        }

        // The pre-order position of this sibling; the null end of a child range gives the node
        // that follows the parent's whole subtree in pre-order.
        operator pre_order_iterator() const {
            if (node != nullptr) return pre_order_iterator(node);
            pre_order_iterator it(parentNode);
            if (parentNode != nullptr) {
                it.skip_children();
                ++it;
            }
            return it;
        }

        Node* node = nullptr;
        Node* parentNode = nullptr;
    };

    NaryTree() {
        head = new Node;
        foot = new Node;
        head->nextSibling = foot;
        foot->prevSibling = head;
    }
    ~NaryTree() {
        clear();
        delete head;
        delete foot;
    }
    NaryTree(const NaryTree&) = delete;
    NaryTree& operator=(const NaryTree&) = delete;

    pre_order_iterator begin() const { return pre_order_iterator(head->nextSibling); }
    pre_order_iterator end() const { return pre_order_iterator(foot); }
    bool empty() const { return head->nextSibling == foot; }
    // The head and foot have no parent and miss one sibling; every real top-level node has both.
    static bool is_sentinel_node(const Node* n) {
        return n->parent == nullptr && (n->prevSibling == nullptr || n->nextSibling == nullptr);
    }

    sibling_iterator begin_children(const pre_order_iterator& parentPos) const {
        return sibling_iterator(parentPos.node->firstChild, parentPos.node);
    }
    sibling_iterator end_children(const pre_order_iterator& parentPos) const {
        return sibling_iterator(nullptr, parentPos.node);
    }

    // Number of ancestors; top-level nodes and the foot have depth 0.
    static int depth(const pre_order_iterator& it) {
        int d = 0;
        for (Node* n = it.node->parent; n != nullptr; n = n->parent) ++d;
        return d;
    }

    static pre_order_iterator parent(const pre_order_iterator& it) { return pre_order_iterator(it.node->parent); }

    static std::size_t number_of_children(const pre_order_iterator& it) {
        std::size_t count = 0;
        for (Node* n = it.node->firstChild; n != nullptr; n = n->nextSibling) ++count;
        return count;
    }

    void clear() {
        while (head->nextSibling != foot) erase(pre_order_iterator(head->nextSibling));
    }

    // A new node as the previous sibling of position; a null position means a new last top-level node.
    pre_order_iterator insert(pre_order_iterator position, const T& value) { return insert(position, T(value)); }
    pre_order_iterator insert(pre_order_iterator position, T&& value) {
        Node* before = position.node != nullptr ? position.node : foot;
        Node* n = new Node;
        n->data = std::move(value);
        n->parent = before->parent;
        n->nextSibling = before;
        n->prevSibling = before->prevSibling;
        before->prevSibling = n;
        if (n->prevSibling != nullptr) n->prevSibling->nextSibling = n;
        if (n->parent != nullptr && n->parent->firstChild == before) n->parent->firstChild = n;
        return pre_order_iterator(n);
    }

    pre_order_iterator append_child(pre_order_iterator position, const T& value) {
        return append_child(position, T(value));
    }
    pre_order_iterator append_child(pre_order_iterator position, T&& value) {
        Node* p = position.node;
        Node* n = new Node;
        n->data = std::move(value);
        n->parent = p;
        n->prevSibling = p->lastChild;
        if (p->lastChild != nullptr)
            p->lastChild->nextSibling = n;
        else
            p->firstChild = n;
        p->lastChild = n;
        return pre_order_iterator(n);
    }

    // A deep copy of other's subtree as the new last child of position.
    pre_order_iterator append_child(pre_order_iterator position, pre_order_iterator other) {
        pre_order_iterator copy = append_child(position, other.node->data);
        CopyChildren(copy.node, other.node);
        return copy;
    }

    // The node at position is replaced by a deep copy of other's subtree.
    pre_order_iterator replace(pre_order_iterator position, pre_order_iterator other) {
        Node* target = position.node;
        if (target == other.node) return position;
        // Copy first: other may lie inside the subtree that is about to go.
        Node* copy = DeepCopy(other.node);
        copy->parent = target->parent;
        copy->prevSibling = target->prevSibling;
        copy->nextSibling = target->nextSibling;
        if (copy->prevSibling != nullptr)
            copy->prevSibling->nextSibling = copy;
        else if (copy->parent != nullptr)
            copy->parent->firstChild = copy;
        if (copy->nextSibling != nullptr)
            copy->nextSibling->prevSibling = copy;
        else if (copy->parent != nullptr)
            copy->parent->lastChild = copy;
        target->prevSibling = target->nextSibling = nullptr;
        target->parent = nullptr;
        DestroySubtree(target);
        return pre_order_iterator(copy);
    }

    // Removes the node with its subtree; returns the node that followed it in pre-order.
    pre_order_iterator erase(pre_order_iterator position) { return erase_node(position); }

    // The same for a node of any tree: nodes carry all their links.
    static pre_order_iterator erase_node(pre_order_iterator position) {
        Node* n = position.node;
        pre_order_iterator next = position;
        next.skip_children();
        ++next;
        Unlink(n);
        DestroySubtree(n);
        return next;
    }

    // Unlinks source with its subtree and relinks it as the next sibling of target.
    pre_order_iterator move_after(pre_order_iterator target, pre_order_iterator source) {
        Node* dst = target.node;
        Node* src = source.node;
        if (dst == src || dst->nextSibling == src) return source;
        Unlink(src);
        src->parent = dst->parent;
        src->prevSibling = dst;
        src->nextSibling = dst->nextSibling;
        if (dst->nextSibling != nullptr)
            dst->nextSibling->prevSibling = src;
        else if (dst->parent != nullptr)
            dst->parent->lastChild = src;
        dst->nextSibling = src;
        return source;
    }

    // Unlinks source with its subtree and relinks it as the previous sibling of target.
    pre_order_iterator move_before(pre_order_iterator target, pre_order_iterator source) {
        Node* dst = target.node;
        Node* src = source.node;
        if (dst == src || dst->prevSibling == src) return source;
        Unlink(src);
        src->parent = dst->parent;
        src->nextSibling = dst;
        src->prevSibling = dst->prevSibling;
        if (dst->prevSibling != nullptr)
            dst->prevSibling->nextSibling = src;
        else if (dst->parent != nullptr)
            dst->parent->firstChild = src;
        dst->prevSibling = src;
        return source;
    }

    // True when node a lies inside the subtree of b (or is b).
    static bool is_in_subtree(const pre_order_iterator& a, const pre_order_iterator& b) {
        for (Node* n = a.node; n != nullptr; n = n->parent)
            if (n == b.node) return true;
        return false;
    }

private:
    static void Unlink(Node* n) {
        if (n->prevSibling != nullptr)
            n->prevSibling->nextSibling = n->nextSibling;
        else if (n->parent != nullptr)
            n->parent->firstChild = n->nextSibling;
        if (n->nextSibling != nullptr)
            n->nextSibling->prevSibling = n->prevSibling;
        else if (n->parent != nullptr)
            n->parent->lastChild = n->prevSibling;
        n->prevSibling = n->nextSibling = nullptr;
        n->parent = nullptr;
    }

    // Iterative, so that a deep document cannot exhaust the stack.
    static void DestroySubtree(Node* root) {
        Node* n = root;
        while (n != nullptr) {
            if (n->firstChild != nullptr) {
                Node* child = n->firstChild;
                n->firstChild = child->nextSibling;
                child->parent = n;  // already; kept for clarity of the walk
                child->nextSibling = nullptr;
                n = child;
                continue;
            }
            Node* up = (n == root) ? nullptr : n->parent;
            delete n;
            n = up;
        }
    }

    static void CopyChildren(Node* dst, const Node* src) {
        // Iterative copy: walk src's subtree in pre-order, mirroring each node under dst.
        const Node* s = src->firstChild;
        Node* d = dst;
        while (s != nullptr) {
            Node* n = new Node;
            n->data = s->data;
            n->parent = d;
            n->prevSibling = d->lastChild;
            if (d->lastChild != nullptr)
                d->lastChild->nextSibling = n;
            else
                d->firstChild = n;
            d->lastChild = n;
            if (s->firstChild != nullptr) {
                s = s->firstChild;
                d = n;
                continue;
            }
            while (s != src && s->nextSibling == nullptr) {
                s = s->parent;
                d = d->parent;
            }
            if (s == src) break;
            s = s->nextSibling;
        }
    }

    static Node* DeepCopy(const Node* src) {
        Node* n = new Node;
        n->data = src->data;
        CopyChildren(n, src);
        return n;
    }

    Node* head;
    Node* foot;
};
