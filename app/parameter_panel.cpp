/*
 * Builds an editor for one effect call and reports edits through callbacks. The constructor copies
 * the call, asks ParametersOf which controls it needs and adds those. Each control writes its
 * value into the copy and then calls Changed, which hands the whole call to the owner. Starting
 * values are set before the signals are connected, so building the panel reports nothing. The
 * Apply and Cancel buttons just invoke their callbacks; running the effect is left to the owner.
 */
#include "app/parameter_panel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace scintara::studio {

namespace {

// Spin boxes take every value the engine accepts (so that an overflowing value can be tried);
// sliders cover the useful part.
constexpr int kInt16Min = -32768;
constexpr int kInt16Max = 32767;
// Zero and negative factors can be typed too, although the slider starts at 1.
constexpr double kFactorLimit = 1e6;

int AmountSliderMax(EffectMethod method) {
    return method == EffectMethod::Pal || method == EffectMethod::IncrementalPal ? 255 : 50;
}

// The slider is created without a parent; the layout in Paired gives it one, and with it an owner.
QSlider* MakeSlider(const char* name, int minimum, int maximum) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(name);
    slider->setRange(minimum, maximum);
    return slider;
}

// A spin box and slider that follow each other; `onValue` gets the spin box's value.
template <class Spin, class OnValue>
QWidget* Paired(Spin* spin, QSlider* slider, OnValue onValue) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(spin);
    layout->addWidget(slider, 1);
    // Done before connecting, so that clamping cannot reach the spin box: a starting amount of 300
    // puts a 0 to 255 slider at 255 and leaves the spin box at 300.
    slider->setValue(static_cast<int>(spin->value()));
    // The slider never calls onValue itself. It sets the spin box, whose change signal then does,
    // so a slider step is reported once.
    QObject::connect(slider, &QSlider::valueChanged, spin, [spin](int value) { spin->setValue(value); });
    using Value = decltype(spin->value());
    QObject::connect(spin, qOverload<Value>(&Spin::valueChanged), slider,
                     [slider, onValue](Value value) {
                         // Without the blocker the slider would send its clamped or truncated
                         // value back: typing 300 could move it to 255 and overwrite the 300, and
                         // a factor of 20.5 could fall back to 20.
                         const QSignalBlocker quiet(slider);
                         slider->setValue(static_cast<int>(value));
                         onValue(value);
                     });
    return row;
}

// Red sits in the low byte but comes first in the text, so 0x000080FF becomes "#ff8000". Bits
// above the low 24 are dropped.
QString ColourText(std::int32_t colour) {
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
    auto* title = new QLabel(QString::fromStdString(Describe(call_)));
    title->setObjectName("title");
    outer->addWidget(title);
    // A method without a mode table, or a mode number the table lacks, gets no summary line.
    if (const auto family = ModeFamilyOf(call_.method))
        if (const auto mode = ModeByNumber(*family, call_.mode)) {
            auto* summary = new QLabel(QString::fromUtf8(mode->summary.data(), static_cast<int>(mode->summary.size())));
            summary->setWordWrap(true);
            outer->addWidget(summary);
        }

    auto* form = new QFormLayout;
    outer->addLayout(form);
    const ParameterSet set = ParametersOf(call_.method);
    if (set.amount) AddAmount(*form);
    if (set.angle) AddAngle(*form);
    if (set.factor) AddFactor(*form);
    // Called without a test because it checks each flag of the set itself.
    AddFlags(*form, set);
    if (set.colour) AddColour(*form);
    if (set.centre) {
        centreLabel_ = new QLabel;
        centreLabel_->setObjectName("centre");
        form->addRow("Centre", centreLabel_);
        ShowCentre();
    }

    auto* buttons = new QDialogButtonBox;
    QPushButton* apply = buttons->addButton("&Apply", QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    apply->setObjectName("apply");
    cancel->setObjectName("cancel");
    // Unlike the changed callback, apply and cancel are called without a test, so the owner has to
    // supply both.
    connect(apply, &QPushButton::clicked, this, [this] { callbacks_.apply(); });
    connect(cancel, &QPushButton::clicked, this, [this] { callbacks_.cancel(); });
    outer->addWidget(buttons);
    outer->addStretch(1);
}

void ParameterPanel::AddAmount(QFormLayout& form) {
    auto* spin = new QSpinBox;
    spin->setObjectName("amount");
    // The range has to come before the value: a new spin box accepts 0 to 99 and would clamp a
    // starting amount of 200 to 99.
    spin->setRange(kInt16Min, kInt16Max);
    spin->setValue(call_.amount);
    form.addRow("Amount", Paired(spin, MakeSlider("amountSlider", 0, AmountSliderMax(call_.method)),
                                 [this](int value) {
                                     // The spin box's range is that of a 16-bit integer, so the
                                     // cast loses nothing.
                                     call_.amount = static_cast<std::int16_t>(value);
                                     Changed();
                                 }));
}

void ParameterPanel::AddAngle(QFormLayout& form) {
    auto* spin = new QSpinBox;
    spin->setObjectName("angle");
    spin->setRange(kInt16Min, kInt16Max);
    spin->setSuffix(QStringLiteral("°"));
    spin->setValue(call_.angle);
    form.addRow("Angle", Paired(spin, MakeSlider("angleSlider", -360, 360), [this](int value) {
                    call_.angle = static_cast<std::int16_t>(value);
                    Changed();
                }));
}

void ParameterPanel::AddFactor(QFormLayout& form) {
    auto* spin = new QDoubleSpinBox;
    spin->setObjectName("factor");
    spin->setRange(-kFactorLimit, kFactorLimit);
    // One decimal gives steps finer than the slider's: 20.5, a zoom of 2.05x, stays in the spin
    // box while the slider shows 20.
    spin->setDecimals(1);
    spin->setValue(call_.factor);
    spin->setToolTip("Zoom in tenths: 20 doubles the size");
    form.addRow("Factor", Paired(spin, MakeSlider("factorSlider", 1, 200), [this](double value) {
                    call_.factor = static_cast<float>(value);
                    Changed();
                }));
}

void ParameterPanel::AddFlags(QFormLayout& form, const ParameterSet& set) {
    auto addFlag = [&](bool shown, const char* name, const char* text, bool& flag) {
        if (!shown) return;
        auto* box = new QCheckBox(text);
        box->setObjectName(name);
        box->setChecked(flag);
        // The handler outlives this function, so it may keep the reference only because flag is a
        // member of call_. A local variable must not be passed here.
        connect(box, &QCheckBox::toggled, this, [this, &flag](bool on) {
            flag = on;
            Changed();
        });
        form.addRow(box);
    };
    addFlag(set.antiAlias, "antiAlias", "&Smooth (AntiAlias)", call_.antiAlias);
    addFlag(set.sourcePic, "sourcePic", "From the &original (SourcePic)", call_.sourcePic);
}

void ParameterPanel::AddColour(QFormLayout& form) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    colourSwatch_ = new QLabel;
    colourSwatch_->setMinimumWidth(64);
    auto* choose = new QPushButton("C&hoose...");
    choose->setObjectName("colour");
    auto* background = new QCheckBox("&Background");
    background->setObjectName("background");
    background->setChecked(!call_.colour);
    layout->addWidget(colourSwatch_);
    layout->addWidget(choose);
    layout->addWidget(background);
    form.addRow("Colour", row);
    ShowColour();
    connect(choose, &QPushButton::clicked, this, [this, background] {
        const std::optional<std::int32_t> chosen = callbacks_.chooseColour();
        // Nothing chosen leaves the colour, the swatch and the box as they were, and no change is
        // reported.
        if (!chosen) return;
        call_.colour = *chosen;
        // Unticking the box would otherwise run its own handler as well and report the same choice
        // twice.
        const QSignalBlocker quiet(background);
        background->setChecked(false);
        ShowColour();
        Changed();
    });
    connect(background, &QCheckBox::toggled, this, [this](bool on) {
        // Ticking discards the chosen colour, so unticking has none to return to and starts from
        // 0, black.
        call_.colour = on ? std::nullopt : std::optional<std::int32_t>(call_.colour.value_or(0));
        ShowColour();
        Changed();
    });
}

void ParameterPanel::ShowColour() {
    if (!call_.colour) {
        colourSwatch_->setText("background");
        // Removes the border and fill that an earlier colour may have left on the swatch.
        colourSwatch_->setStyleSheet({});
        return;
    }
    const QString text = ColourText(*call_.colour);
    colourSwatch_->setText(text);
    colourSwatch_->setStyleSheet(QStringLiteral("QLabel { border: 1px solid black; background: %1; }").arg(text));
}

// Both coordinates are set together, and the point is stored and reported even when the method has
// no centre row to show it in.
void ParameterPanel::SetCentre(float x, float y) {
    call_.centreX = x;
    call_.centreY = y;
    ShowCentre();
    Changed();
}

void ParameterPanel::ShowCentre() {
    if (centreLabel_ == nullptr) return;
    // Testing centreX alone is enough as long as both coordinates are set or both are empty; a
    // starting call with just centreX would read an empty centreY.
    centreLabel_->setText(call_.centreX ? QStringLiteral("%1, %2").arg(*call_.centreX).arg(*call_.centreY)
                                        : QStringLiteral("the middle (click the picture)"));
}

// The owner gets the complete call each time, not just the field that was edited, and may leave
// this callback empty.
void ParameterPanel::Changed() {
    if (callbacks_.changed) callbacks_.changed(call_);
}

}  // namespace scintara::studio
