#pragma once

#include "reportengine/Component.h"
#include "reportengine/Font.h"
#include "reportengine/PageModel.h"

#include <QString>

#include <functional>

namespace r10::reportengine {

class Group;
class Pipeline;

// What every text component shares: font (family, size in pt, bold, italic, colour), horizontal
// alignment in its box, word wrap, auto-size and stretch.
// - Word wrap breaks the text into lines that fit the box's width; with stretch (the default) the
//   box grows down to hold every line, otherwise lines below the box are not printed.
// - Without word wrap the text is one line; what does not fit in the width is not printed.
// - Auto-size makes the box as wide as its text: a right-aligned box keeps its right edge, a
//   centred one its centre.
// Text always starts at the top of the box.
class TextComponent : public Component {
public:
    using Component::Component;

    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    void setFontColour(const QColor& colour) { font_.colour = colour; }

    HAlign alignment() const { return alignment_; }
    void setAlignment(HAlign alignment) { alignment_ = alignment; }

    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap) { wordWrap_ = wrap; }

    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool autoSize) { autoSize_ = autoSize; }

    bool stretch() const { return stretch_; }
    void setStretch(bool stretch) { stretch_ = stretch; }

private:
    Font font_;
    HAlign alignment_ = HAlign::Left;
    bool wordWrap_ = false;
    bool autoSize_ = false;
    bool stretch_ = true;
};

// Fixed text.
class Label : public TextComponent {
public:
    using TextComponent::TextComponent;
    ComponentKind kind() const override { return ComponentKind::Label; }

    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }

private:
    QString caption_;
};

// Settings shared by the components that print a field's value with a display format.
class FormattedText : public TextComponent {
public:
    using TextComponent::TextComponent;

    // The pipeline read; nullptr reads the pipeline of the (sub-)report that owns the band.
    Pipeline* pipeline() const { return pipeline_; }
    void setPipeline(Pipeline* pipeline) { pipeline_ = pipeline; }

    const QString& field() const { return field_; }
    void setField(const QString& field) { field_ = field; }

    // See formatValue() for the formats understood.
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }

    bool blankWhenZero() const { return blankWhenZero_; }
    void setBlankWhenZero(bool blank) { blankWhenZero_ = blank; }

private:
    Pipeline* pipeline_ = nullptr;
    QString field_;
    QString displayFormat_;
    bool blankWhenZero_ = false;
};

// A field of the current row. Printing a field the pipeline does not have raises ReportError
// naming the field, the pipeline and the component.
class DataText : public FormattedText {
public:
    using FormattedText::FormattedText;
    ComponentKind kind() const override { return ComponentKind::DataText; }

    // Called every time this component prints a value, after the value was read (text()).
    using PrintHandler = std::function<void(DataText&)>;
    void setOnPrint(PrintHandler handler) { onPrint_ = std::move(handler); }
    const PrintHandler& onPrint() const { return onPrint_; }

    // The text printed last (valid inside the print handler).
    const QString& text() const { return text_; }
    void setText(const QString& text) { text_ = text; }

private:
    PrintHandler onPrint_;
    QString text_;
};

// The sum of a field over the detail rows of the (sub-)report that owns its band: each row is
// added as the engine reaches it, before its detail band prints. The sum restarts whenever that
// (sub-)report begins, and at every header of `resetGroup` when one is set. Null values add
// nothing; a value that is not a number raises ReportError.
class Calc : public FormattedText {
public:
    using FormattedText::FormattedText;
    ComponentKind kind() const override { return ComponentKind::Calc; }

    Group* resetGroup() const { return resetGroup_; }
    void setResetGroup(Group* group) { resetGroup_ = group; }

    double value() const { return sum_; }
    void reset() { sum_ = 0; }
    void add(double value) { sum_ += value; }

private:
    Group* resetGroup_ = nullptr;
    double sum_ = 0;
};

enum class SystemVariableKind {
    PrintDate,     // the date the report run started, "dd/mm/yyyy" unless a format is set
    PrintDateTime, // date and time the run started, "dd/mm/yyyy hh:nn:ss" unless a format is set
    PageNumber,    // number of the page being printed, from 1
    PageCount,     // number of pages of the report
    PageNofM,      // pageSetText() with %1 the page number and %2 the page count
};

// Text the engine knows: the print date, page numbers. Page count values are exact on every page,
// in one pass as in two.
class SystemVariable : public TextComponent {
public:
    using TextComponent::TextComponent;
    ComponentKind kind() const override { return ComponentKind::SystemVariable; }

    SystemVariableKind variable() const { return variable_; }
    void setVariable(SystemVariableKind variable) { variable_ = variable; }

    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }

    const QString& pageSetText() const { return pageSetText_; }
    void setPageSetText(const QString& text) { pageSetText_ = text; }

    bool dependsOnPage() const {
        return variable_ == SystemVariableKind::PageNumber ||
               variable_ == SystemVariableKind::PageCount ||
               variable_ == SystemVariableKind::PageNofM;
    }

private:
    SystemVariableKind variable_ = SystemVariableKind::PrintDate;
    QString displayFormat_;
    QString pageSetText_ = QStringLiteral("Page %1 of %2");
};

} // namespace r10::reportengine
