#pragma once

#include "reportengine/ReportObject.h"

#include <QRectF>

#include <memory>
#include <vector>

namespace r10::reportengine {

class Band;
class Report;

// The concrete type of a component, for dispatching without casts.
enum class ComponentKind {
    Label,
    DataText,
    Calc,
    SystemVariable,
    Shape,
    Line,
    Image,
    Region,
    SubReport
};

// A printable element of a band. Its rect is in mm from the top-left corner of its band (also
// for components inside a region). Visibility, like the other settings, may be changed by event
// handlers while the report is generated; a change applies from the next time the band prints.
class Component : public ReportObject {
public:
    Component(QString name, QRectF rectMm);

    virtual ComponentKind kind() const = 0;

    QRectF rect() const { return rect_; }
    void setRect(const QRectF& rectMm) { rect_ = rectMm; }
    double left() const { return rect_.left(); }
    double top() const { return rect_.top(); }
    double width() const { return rect_.width(); }
    double height() const { return rect_.height(); }

    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // Prints this component below `other` (same band) at its designed distance from other's
    // designed bottom, wherever other ends after stretching; a sub-report or a component placed
    // after a sub-report follows it even onto a later page. nullptr: the designed position.
    Component* shiftRelativeTo() const { return shiftRelativeTo_; }
    void setShiftRelativeTo(Component* other) { shiftRelativeTo_ = other; }

    // The band that holds this component (directly or through a region).
    Band* band() const { return band_; }

protected:
    friend class ComponentContainer;
    // Called once the component belongs to a band of `root`.
    virtual void attach(Report& root, Band& band);

private:
    QRectF rect_;
    bool visible_ = true;
    Component* shiftRelativeTo_ = nullptr;
    Band* band_ = nullptr;
};

// What holds components: a band or a region. Components are created in place and owned here;
// their order is the painting order (later ones paint over earlier ones).
class ComponentContainer {
public:
    virtual ~ComponentContainer();

    // Creates a component of type T. Throws ReportError when the name is already used in the
    // report, or for a sub-report inside a region.
    template <class T> T& add(const QString& name, const QRectF& rectMm = QRectF()) {
        auto owned = std::make_unique<T>(name, rectMm);
        T& ref = *owned;
        adopt(std::move(owned));
        return ref;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

protected:
    ComponentContainer() = default;
    void bindContainer(Report& root, Band& band);
    virtual bool acceptsSubReports() const = 0;

private:
    void adopt(std::unique_ptr<Component> component);

    Report* root_ = nullptr;
    Band* band_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace r10::reportengine
