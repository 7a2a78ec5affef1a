/*
 * Builds a form from the registry's description of an operation and keeps the user's choices in
 * the panel's own copy of the call. The constructor walks the engine's parameters and gives each
 * shown one a row tied to its index in call_.values. A control's handler writes that slot and then
 * calls Changed, which hands the whole call to the owner. An empty slot stands for a default,
 * which the colour and point rows show as the background and the middle. Those two rows keep their
 * index in members, because ShowColour, SetCentre and Centre need it later, so a panel holds one
 * colour and one point at most.
 */
#include "app/parameter_panel.h"

#include <algorithm>
#include <climits>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "runtime/colour_text_p.h"
#include "runtime/conversions.h"

namespace scintara::studio {

namespace {

// A string_view need not end in a null character, so its length is passed along.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// The object name of a parameter's control: "Amount" becomes "amount".
QString ObjectName(const ParameterInfo& parameter) {
    QString name = Text(parameter.name);
    if (!name.isEmpty()) name[0] = name[0].toLower();
    return name;
}

// The description, and for scripts the engine's name of the parameter.
QString ToolTip(const OperationInfo& operation, const ParameterInfo& parameter) {
    QString tip = QString::fromStdString(InUsersWords(operation, parameter.description));
    if (!parameter.unit.empty()) tip += QStringLiteral(" (%1)").arg(Text(parameter.unit));
    tip += QStringLiteral("\nIn scripts: %1 of %2").arg(Text(parameter.name), Text(operation.method));
    return tip;
}

// The slider of a number counts tenths: the engine's zoom does.
constexpr int kSteps = 10;

// A spin box and slider that follow each other; the slider holds the value times `scale`, and
// `onValue` gets the spin box's value.
template <class Spin, class OnValue>
QWidget* Paired(Spin* spin, QSlider* slider, int scale, OnValue onValue) {
    // The spin box is the authority: moving the slider only sets the spin box, and the spin box's
    // change moves the slider and calls onValue. One user action therefore reports once. With
    // scale 10, slider position 15 sets the spin box to 1.5, which puts the slider at 15 again.
    // Both controls need their ranges before they come here.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(spin);
    layout->addWidget(slider, 1);
    // Set before the connections exist, since the slider clamps a start value outside its range
    // and must not send the clamped value back to the spin box.
    slider->setValue(static_cast<int>(spin->value() * scale));
    QObject::connect(slider, &QSlider::valueChanged, spin,
                     [spin, scale](int value) { spin->setValue(static_cast<double>(value) / scale); });
    using Value = decltype(spin->value());
    QObject::connect(spin, qOverload<Value>(&Spin::valueChanged), slider, [slider, scale, onValue](Value value) {
        // Without the blocker a spin box value beyond the slider's end would be lost: with a
        // slider that stops at 100, typing 500 would clamp the slider to 100, and its signal would
        // pull the spin box back to 100.
        const QSignalBlocker quiet(slider);
        slider->setValue(static_cast<int>(value * scale));
        onValue(static_cast<double>(value));
    });
    return row;
}

// A typed colour: a colour text, or the engine's number 0x00BBGGRR (decimal or 0x / &H hex).
std::optional<std::int32_t> ColourOfText(const std::string& text) {
    // The colour forms are tried first, so a text that could be read both ways counts as a colour
    // text and not as a number.
    if (const std::optional<std::uint32_t> colour = rt::ColourFromText(text)) return static_cast<std::int32_t>(*colour);
    const QString number = QString::fromStdString(text).trimmed();
    bool ok = false;
    const bool hex = number.startsWith("0x", Qt::CaseInsensitive) || number.startsWith("&h", Qt::CaseInsensitive);
    // Both prefixes are two characters long, so mid(2) leaves the digits: "&HFF0000" gives
    // 0xFF0000, which is blue in this byte order. Empty text, a minus sign or stray letters leave
    // `ok` false.
    const unsigned value = hex ? number.mid(2).toUInt(&ok, 16) : number.toUInt(&ok, 10);
    if (!ok || value > 0xFFFFFF) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

QString ColourText(std::int32_t colour) {
    // Red sits in the lowest byte and is written first, so 0x010203 becomes "#030201". The shifts
    // bind tighter than &, and the padding to two digits keeps the text at six.
    return QStringLiteral("#%1%2%3")
        .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(colour >> 8 & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(colour >> 16 & 0xFF, 2, 16, QLatin1Char('0'));
}

}  // namespace

ParameterPanel::ParameterPanel(const EffectCall& call, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), call_(call), callbacks_(std::move(callbacks)) {
    setObjectName("parameters");
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(QString::fromStdString(UserName(call_)));
    title->setObjectName("title");
    title->setToolTip(QStringLiteral("In scripts: %1").arg(QString::fromStdString(Describe(call_))));
    outer->addWidget(title);
    const std::optional<ModeFamily> family = call_.Info().family;
    const std::optional<ModeInfo> mode = family ? ModeByNumber(*family, call_.Mode()) : std::nullopt;
    // Without a mode the operation's own summary is shown.
    auto* summary = new QLabel(QString::fromStdString(InUsersWords(call_.Info(), mode ? mode->summary : call_.Info().summary)));
    summary->setWordWrap(true);
    outer->addWidget(summary);

    auto* form = new QFormLayout;
    outer->addLayout(form);
    // Counts slots in call_.values, not parameters. For a mode, a point and a number in that order
    // the positions are 0, 1 and 3, as the point fills slots 1 and 2.
    std::size_t position = 0;
    for (const ParameterInfo* parameter : ParametersAt(call_.Info(), kEngineDoor)) {
        if (Shows(call_, *parameter)) {
            switch (parameter->kind) {
                case ParameterKind::Whole:
                case ParameterKind::Number: AddNumber(*form, *parameter, position); break;
                case ParameterKind::Flag: AddFlag(*form, *parameter, position); break;
                case ParameterKind::Colour: AddColour(*form, *parameter, position); break;
                case ParameterKind::Point: AddCentre(*form, *parameter, position); break;
                case ParameterKind::Mode: break;
            }
        }
        // Hidden parameters advance the position too, since they keep their slots in the call.
        // Moving this into the `if` would make later controls write to the wrong argument.
        position += parameter->kind == ParameterKind::Point ? 2 : 1;
    }

    auto* buttons = new QDialogButtonBox;
    QPushButton* apply = buttons->addButton("&Apply", QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    apply->setObjectName("apply");
    cancel->setObjectName("cancel");
    // The apply, cancel and chooseColour callbacks are called without a test for being empty, so
    // the owner must supply them; `changed` may be left out.
    connect(apply, &QPushButton::clicked, this, [this] { callbacks_.apply(); });
    connect(cancel, &QPushButton::clicked, this, [this] { callbacks_.cancel(); });
    outer->addWidget(buttons);
    outer->addStretch(1);
}

// Spin boxes take every value the engine accepts (so that an overflowing value can be tried);
// sliders cover the useful part.
void ParameterPanel::AddNumber(QFormLayout& form, const ParameterInfo& parameter, std::size_t position) {
    // An empty slot shows the registry's fallback but stays empty in the call until the user
    // changes the control.
    const double value = call_.values[position].value_or(parameter.fallback);
    auto onValue = [this, position](double changed) {
        call_.values[position] = changed;
        Changed();
    };
    const bool whole = parameter.kind == ParameterKind::Whole;
    const int scale = whole ? 1 : kSteps;
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(ObjectName(parameter) + "Slider");
    // The slider holds scaled integers: for a number, a useful range of 0.5 to 4 becomes 5 to 40.
    slider->setRange(static_cast<int>(parameter.sliderMinimum * scale), static_cast<int>(parameter.sliderMaximum * scale));
    slider->setToolTip(ToolTip(call_.Info(), parameter));
    QWidget* row = nullptr;
    if (whole) {
        auto* spin = new QSpinBox;
        // The registry's limits are doubles and may lie outside int, where the cast would be
        // undefined, so they are clamped first.
        spin->setRange(static_cast<int>(std::max<double>(parameter.minimum, INT_MIN)),
                       static_cast<int>(std::min<double>(parameter.maximum, INT_MAX)));
        // Must follow setRange: a new QSpinBox accepts 0 to 99 and would clamp a larger or
        // negative start value.
        spin->setValue(static_cast<int>(value));
        if (parameter.unit == "degrees") {
            // One degree per arrow key, a quarter of a right angle per page key.
            spin->setSuffix(QStringLiteral("°"));
            slider->setSingleStep(1);
            slider->setPageStep(15);
        }
        spin->setObjectName(ObjectName(parameter));
        spin->setToolTip(ToolTip(call_.Info(), parameter));
        row = Paired(spin, slider, scale, onValue);
    } else {
        auto* spin = new QDoubleSpinBox;
        spin->setRange(parameter.minimum, parameter.maximum);
        spin->setDecimals(1);  // the engine's zoom counts in tenths
        // Comes after the range and the decimals, because the box clamps and rounds the value by
        // the settings in force at this moment.
        spin->setValue(value);
        spin->setObjectName(ObjectName(parameter));
        spin->setToolTip(ToolTip(call_.Info(), parameter));
        row = Paired(spin, slider, scale, onValue);
    }
    form.addRow(Text(parameter.label), row);
}

void ParameterPanel::AddFlag(QFormLayout& form, const ParameterInfo& parameter, std::size_t position) {
    auto* box = new QCheckBox(Text(parameter.label));
    box->setObjectName(ObjectName(parameter));
    box->setToolTip(ToolTip(call_.Info(), parameter));
    // Any value but 0 counts as on, so the engine's -1 ticks the box.
    box->setChecked(call_.values[position].value_or(parameter.fallback) != 0);
    QLabel* note = nullptr;
    if (!parameter.whenOn.empty()) {
        note = new QLabel(Text(parameter.whenOn));
        note->setObjectName(ObjectName(parameter) + "Note");
        note->setWordWrap(true);
        note->setVisible(box->isChecked());
    }
    // Connected after setChecked, so showing the start value reports no change.
    connect(box, &QCheckBox::toggled, this, [this, position, note](bool on) {
        call_.values[position] = on ? rt::kTrue : rt::kFalse;
        if (note != nullptr) note->setVisible(on);
        Changed();
    });
    form.addRow(box);
    if (note != nullptr) form.addRow(note);
}

void ParameterPanel::AddColour(QFormLayout& form, const ParameterInfo& parameter, std::size_t position) {
    colourPosition_ = position;
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The colour as text: "#rrggbb" as shown, or typed as people write colours (red, #f00,
    // rgb(255, 0, 0), or the engine's number 0x0000FF).
    colourSwatch_ = new QLineEdit;
    colourSwatch_->setObjectName("colour_text");
    colourSwatch_->setMinimumWidth(96);
    colourSwatch_->setToolTip(QString("A colour: ") + rt::kColourForms);
    auto* choose = new QPushButton("C&hoose...");
    choose->setObjectName("colour");
    choose->setToolTip(ToolTip(call_.Info(), parameter));
    auto* background = new QCheckBox("&Background");
    background->setObjectName("background");
    // The box is ticked exactly when the slot is empty; the handlers below keep the two in step.
    background->setChecked(!call_.values[position]);
    layout->addWidget(colourSwatch_);
    layout->addWidget(choose);
    layout->addWidget(background);
    form.addRow(Text(parameter.label), row);
    ShowColour();
    connect(choose, &QPushButton::clicked, this, [this, background] {
        const std::optional<std::int32_t> chosen = callbacks_.chooseColour();
        // A cancelled dialog leaves the call, the text and the box as they were.
        if (!chosen) return;
        call_.values[colourPosition_] = *chosen;
        // Unticking the box would otherwise run its toggled handler as well and report the same
        // change twice.
        const QSignalBlocker quiet(background);
        background->setChecked(false);
        ShowColour();
        Changed();
    });
    connect(colourSwatch_, &QLineEdit::editingFinished, this, [this, background] {
        const std::optional<std::int32_t> typed = ColourOfText(colourSwatch_->text().toStdString());
        // A text that is no colour changes nothing in the call and reports nothing. It stays in
        // the field to be corrected, and ShowColour replaces the red border once a colour is
        // accepted.
        if (!typed) {
            colourSwatch_->setStyleSheet("QLineEdit { border: 2px solid red; }");
            colourSwatch_->setToolTip(QString("Not a colour. A colour: ") + rt::kColourForms);
            return;
        }
        colourSwatch_->setToolTip(QString("A colour: ") + rt::kColourForms);
        call_.values[colourPosition_] = *typed;
        const QSignalBlocker quiet(background);
        background->setChecked(false);
        ShowColour();
        Changed();
    });
    connect(background, &QCheckBox::toggled, this, [this](bool on) {
        std::optional<double>& colour = call_.values[colourPosition_];
        // Ticking the box discards the colour, so unticking it later starts from 0, which is
        // black, and not from the colour chosen before.
        colour = on ? std::nullopt : std::optional<double>(colour.value_or(0));
        ShowColour();
        Changed();
    });
}

void ParameterPanel::AddCentre(QFormLayout& form, const ParameterInfo& parameter, std::size_t position) {
    centrePosition_ = position;
    // Creating the label is also what makes TakesCentre true, so from here on SetCentre accepts
    // points.
    centreLabel_ = new QLabel;
    centreLabel_->setObjectName("centre");
    centreLabel_->setToolTip(ToolTip(call_.Info(), parameter) + " (click the picture)");
    form.addRow(Text(parameter.label), centreLabel_);
    ShowCentre();
}

void ParameterPanel::ShowColour() {
    const std::optional<double> colour = call_.values[colourPosition_];
    if (!colour) {
        colourSwatch_->setText("background");
        // Clears the colours of an earlier choice, and a red error border if there is one.
        colourSwatch_->setStyleSheet({});
        return;
    }
    const QString text = ColourText(static_cast<std::int32_t>(*colour));
    colourSwatch_->setText(text);
    // Dark text on light colours, light text on dark ones (by the colour's luma).
    const std::int32_t value = static_cast<std::int32_t>(*colour);
    // The weights add up to 1000, so luma runs from 0 to 255. Pure red gives 299 * 255 / 1000 = 76
    // and gets white text; pure green gives 149 and gets black.
    const int luma = (299 * (value & 0xFF) + 587 * (value >> 8 & 0xFF) + 114 * (value >> 16 & 0xFF)) / 1000;
    colourSwatch_->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid black; background: %1; color: %2; }")
                                     .arg(text, luma < 128 ? "white" : "black"));
}

void ParameterPanel::SetCentre(float x, float y) {
    // Without a point centrePosition_ is still 0, and the writes below would overwrite the call's
    // first arguments.
    if (!TakesCentre()) return;
    call_.values[centrePosition_] = x;
    call_.values[centrePosition_ + 1] = y;
    ShowCentre();
    Changed();
}

std::optional<std::pair<float, float>> ParameterPanel::Centre() const {
    // The x slot alone decides whether a point is set; an empty y beside a set x reads as 0.
    if (!TakesCentre() || !call_.values[centrePosition_]) return std::nullopt;
    return std::pair<float, float>(static_cast<float>(*call_.values[centrePosition_]),
                                   static_cast<float>(call_.values[centrePosition_ + 1].value_or(0)));
}

void ParameterPanel::ShowCentre() {
    if (centreLabel_ == nullptr) return;
    const std::optional<std::pair<float, float>> centre = Centre();
    centreLabel_->setText(centre ? QStringLiteral("%1, %2").arg(centre->first).arg(centre->second)
                                 : QStringLiteral("the middle (click the picture)"));
}

// Each handler calls this last, after writing its slots, so the callback sees the finished call.
// It gets a reference to the panel's own copy, which later changes alter, so an owner that wants
// to keep this state must copy it.
void ParameterPanel::Changed() {
    if (callbacks_.changed) callbacks_.changed(call_);
}

}  // namespace scintara::studio
