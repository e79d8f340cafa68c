#pragma once
// The children of a view-builder content, one at a time: a random-access collection of
// `VariadicViewChildren::Element`, each a view with the identity and the traits the engine gave
// that child in its list (see platform/views/ChildList.h). A for-each contributes its elements
// in data order, identified by their data ids; a conditional contributes its present branch;
// nested groups are spliced in.
//
//     UnaryVariadicView(content, [](const VariadicViewChildren& children) {
//         const auto lastId = children[children.endIndex() - 1].id();
//         return ui::ForEach(children, [](const auto& child) { return child.id(); },
//                            [lastId](const auto& child) { return row(child, child.id() == lastId); });
//     });
//
// Containers tell the first and the last child apart by comparing identities, never by counting
// the views they produced. An index outside the collection's bounds is a caller error: it stops
// the process with a message, as the standard collection contract does.
#include "platform/views/core/ChildList.h"
#include "platform/views/core/View.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

/// The identity of a child that has no explicit one (a static view): its position in the
/// content's structure, stable across rebuilds, and of a type no caller's data has.
struct StructuralChildIdentity {
    std::uint64_t position = 0;
    std::size_t hashValue() const { return static_cast<std::size_t>(position); }
    friend bool operator==(const StructuralChildIdentity&, const StructuralChildIdentity&) = default;
};

class VariadicViewChildren : public ui::ViewModifiers {
  public:
    using Index = std::ptrdiff_t;
    class Element;
    using value_type = Element;

    /// One child: a view that shows the child exactly as the caller wrote it, under its identity.
    class Element final : public ui::ViewModifiers {
      public:
        explicit Element(ui::FlatChild child);

        /// The child's identity within its list: its for-each data id or explicit `.id(...)`,
        /// else a `StructuralChildIdentity`.
        ui::AnyHashable id() const;
        /// The identity as a `T` when it is one.
        template <class T> std::optional<T> id() const { return id().template as<T>(); }

        /// The value of a trait on this child; the key's default when the child carries none.
        template <class T> T operator[](const ui::ViewTraitKey<T>& key) const { return child_.traits[key]; }
        /// Sets a trait on this copy of the child; showing the copy carries it outwards.
        template <class T, class U> void setTrait(const ui::ViewTraitKey<T>& key, U&& value) {
            T stored(std::forward<U>(value));
            child_.traits.set(key, stored);
            writtenTraits_.push_back(
                [&key, stored](const ui::View& view) { return view.trait(key, stored); });
        }
        /// The child's `.tag(...)`, if any.
        const std::optional<ui::AnyHashable>& tag() const { return child_.traits.tag(); }

        /// The child's view as written, without the identity and written traits `view()` adds.
        const ui::View& content() const { return child_.view; }

      private:
        static ui::View make(const ui::ViewModifiers& self);
        ui::FlatChild child_;
        std::vector<std::function<ui::View(const ui::View&)>> writtenTraits_;
    };

    class Iterator {
      public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = Element;
        using difference_type = Index;
        using reference = Element;

        Iterator() = default;
        Iterator(const VariadicViewChildren* children, Index index) : children_(children), index_(index) {}
        Element operator*() const { return (*children_)[index_]; }
        Element operator[](Index n) const { return (*children_)[index_ + n]; }
        Iterator& operator++() { return *this += 1; }
        Iterator operator++(int) { return std::exchange(*this, *this + 1); }
        Iterator& operator--() { return *this -= 1; }
        Iterator operator--(int) { return std::exchange(*this, *this - 1); }
        Iterator& operator+=(Index n) {
            index_ += n;
            return *this;
        }
        Iterator& operator-=(Index n) { return *this += -n; }
        friend Iterator operator+(Iterator i, Index n) { return i += n; }
        friend Iterator operator+(Index n, Iterator i) { return i += n; }
        friend Iterator operator-(Iterator i, Index n) { return i -= n; }
        friend Index operator-(const Iterator& a, const Iterator& b) { return a.index_ - b.index_; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.index_ <=> b.index_; }

      private:
        const VariadicViewChildren* children_ = nullptr;
        Index index_ = 0;
    };

    /// The children of `content`, resolved now.
    explicit VariadicViewChildren(const ui::View& content);
    /// Wraps a list the engine already flattened.
    explicit VariadicViewChildren(std::vector<ui::FlatChild> children);

    Index startIndex() const { return start_; }
    Index endIndex() const { return end_; }
    bool isEmpty() const { return start_ == end_; }
    Index count() const { return end_ - start_; }
    /// The half-open range from `startIndex` to `endIndex`.
    std::pair<Index, Index> indices() const { return {start_, end_}; }

    Element operator[](Index position) const;
    /// The children in [lower, upper), keeping their indices (a slice shares the list).
    VariadicViewChildren operator[](std::pair<Index, Index> bounds) const;

    Index indexAfter(Index i) const;
    Index indexBefore(Index i) const;
    Index index(Index i, Index offsetBy) const;
    /// `i` moved by `n`, or nothing when the move would pass `limit`.
    std::optional<Index> index(Index i, Index offsetBy, Index limitedBy) const;
    Index distance(Index from, Index to) const;

    Iterator begin() const { return {this, start_}; }
    Iterator end() const { return {this, end_}; }
    /// The children copied into an array, in order.
    std::vector<Element> toArray() const;

  private:
    VariadicViewChildren(std::shared_ptr<const std::vector<ui::FlatChild>> list, Index start, Index end);
    static ui::View make(const ui::ViewModifiers& self);
    void checkWithinBounds(Index i, const char* operation) const;

    std::shared_ptr<const std::vector<ui::FlatChild>> list_;
    Index start_ = 0;
    Index end_ = 0;
};
