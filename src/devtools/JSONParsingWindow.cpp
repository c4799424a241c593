/*
 * Parses the typed JSON, writes it back out and lists it, all in ParseField, which the text, the
 * button and the check box each call. The constructor builds the controls first, with the sample
 * already in place, and then runs the first parse through JSONTextArea_Open. Each pass replaces
 * data, the status, the written text and the list together, so the four describe the same input.
 */
#include "devtools/JSONParsingWindow.h"

#include "widgets/Menu.h"
#include "devtools/DeveloperWindow.h"
#include "devtools/DictionaryList.h"
#include "dialogs/DialogWindow.h"
#include "base/JSONHelperClass.h"
#include "base/UnsupportedFormatException.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

JSONParsingWindow::JSONParsingWindow(const Services& services)
    : menus_(services.Menus), anchors_(QSize(763, 587))
{
    DeveloperWindow::SetUpFrame(this, QStringLiteral("JSON Parsing"), 763, 587);
    CreateControls0();
    AddMenuHandlers();
    // The opening steps come after CreateControls0 because JSONTextArea_Open reads the text area
    // and fills the other controls.
    PushButton1_Open();
    JSONTextArea_Open();
}

JSONParsingWindow::~JSONParsingWindow() = default;

QString JSONParsingWindow::SampleText()
{
    static const char* const lines[] = {
        "{",
        "  \"foo\":\"bar\",",
        "  \"bar\":4.7,",
        "  \"bleem\":{",
        "    \"foo\":\"bar \\\\ \\\"foo\\\"\",",
        "    \"bar\":[",
        "      1,",
        "      2,",
        "      3,",
        "      \"bar\",",
        "      5",
        "    ],",
        "  \"boola\":false,",
        "  \"boolb\":true,",
        "  \"emptyArray\":[],",
        "  \"emptyObject\":{}",
        "  }",
        "}",
    };
    QStringList text;
    for (const char* line : lines) text.append(QString::fromLatin1(line));
    // The CRs become line breaks in the text area, and TypedText hands them to the parser as line
    // feeds.
    return text.join(u'\r');
}

void JSONParsingWindow::CreateControls0()
{
    using A = AnchoredLayout;
    namespace W = DeveloperWindow;
    label2_ = W::AddLabel(this, anchors_, QStringLiteral("Label2"), QStringLiteral("JSON Object to Parse"),
                          QRect(20, 11, 187, 18), A::Left | A::Top);
    label2_->setEnabled(false);

    jsonTextArea_ = W::AddTextArea(this, anchors_, QStringLiteral("JSONTextArea"), QRect(20, 31, 723, 140),
                                   A::Left | A::Top | A::Right);
    // Set before textChanged is connected below, so this does not start a parse while the later
    // controls are still null.
    jsonTextArea_->setPlainText(SampleText());

    label1_ = W::AddLabel(this, anchors_, QStringLiteral("Label1"), QStringLiteral("JSON Object Beautified"),
                          QRect(26, 182, 118, 18), A::Left | A::Top);

    compactCheckBox_ = new QCheckBox(QStringLiteral("Compact"), this);
    compactCheckBox_->setObjectName(QStringLiteral("CompactCheckBox"));
    compactCheckBox_->setFont(DialogWindow::DesignFont(10));
    compactCheckBox_->setToolTip(QStringLiteral("Check to compact the JSON string"));
    anchors_.Add(compactCheckBox_, QRect(163, 181, 76, 20), A::Left | A::Top);

    jsonBeautifyTextArea_ = W::AddTextArea(this, anchors_, QStringLiteral("JSONBeautifyTextArea"),
                                           QRect(20, 202, 723, 140), A::Left | A::Top | A::Right);
    jsonBeautifyTextArea_->setReadOnly(true);

    // Beyond the right edge at every size, so never seen; the text's own
    // changes parse.
    pushButton1_ = W::AddButton(this, anchors_, QStringLiteral("PushButton1"), QStringLiteral("Parse"),
                                QRect(806, 336, 80, 20), A::Right | A::Bottom);

    label3_ = W::AddLabel(this, anchors_, QStringLiteral("Label3"), QStringLiteral("JSON Object Listed"),
                          QRect(20, 354, 187, 18), A::Left | A::Top);

    jsonListedField_ = new DictionaryList(this);
    jsonListedField_->setObjectName(QStringLiteral("JSONListedField"));
    // Only this list is tied to both top and bottom, so it takes the extra height while the areas
    // above keep their 140. It ends at 374 + 149 = 523, clear of the status line at 545.
    anchors_.Add(jsonListedField_, QRect(20, 374, 723, 149), A::Left | A::Top | A::Right | A::Bottom);

    statusField_ = W::AddLabel(this, anchors_, QStringLiteral("StatusField"), QString(), QRect(20, 545, 723, 20),
                               A::Left | A::Right | A::Bottom);

    setTabOrder(jsonTextArea_, pushButton1_);
    setTabOrder(pushButton1_, jsonListedField_);
    setTabOrder(jsonListedField_, jsonBeautifyTextArea_);
    setTabOrder(jsonBeautifyTextArea_, compactCheckBox_);

    // Connected last, when each control that ParseField touches exists.
    connect(jsonTextArea_, &QPlainTextEdit::textChanged, this, &JSONParsingWindow::JSONTextArea_TextChange);
    connect(pushButton1_, &QPushButton::clicked, this, &JSONParsingWindow::PushButton1_Action);
    connect(compactCheckBox_, &QCheckBox::toggled, this, &JSONParsingWindow::CompactCheckBox_Action);
}

void JSONParsingWindow::AddMenuHandlers()
{
    menus_.BindForWindow(this, QStringLiteral("FileCloseWindow"), [this] { return FileCloseWindow_Action(); });
}

bool JSONParsingWindow::FileCloseWindow_Action()
{
    close();
    return true;
}

void JSONParsingWindow::JSONTextArea_Open()
{
    if (!jsonTextArea_->toPlainText().isEmpty()) ParseField();
}

void JSONParsingWindow::JSONTextArea_TextChange()
{
    ParseField();
}

void JSONParsingWindow::PushButton1_Open() {}

void JSONParsingWindow::PushButton1_Action()
{
    ParseField();
}

void JSONParsingWindow::CompactCheckBox_Action()
{
    // The written text is not kept in two forms, so a change of the box runs the whole pass again.
    ParseField();
}

void JSONParsingWindow::ParseField()
{
    JSONHelperClass helper;
    // The view borrows a temporary string that lives only to the end of this statement, so nothing
    // may keep the view afterwards.
    std::optional<RecordDictionary> parsed = helper.parse(QStringView(DeveloperWindow::TypedText(*jsonTextArea_)));
    // A new dictionary for each parse: the list's folder rows hold on to the one they were built
    // from and read it again when opened, so it must not be altered in place.
    data = parsed ? std::make_shared<RecordDictionary>(std::move(*parsed)) : nullptr;
    QString status = data ? QStringLiteral("Parsing succeeded") : QStringLiteral("Parsing error");
    helper.compact = compactCheckBox_->isChecked();
    QString written;
    if (data) {
        try {
            written = helper.serialize(*data);
        } catch (const UnsupportedFormatException& error) {
            // A number beyond the double range reads as an infinity, which
            // JSON cannot write; the list still shows what was read, and the
            // status says why nothing was written out.
            written.clear();
            status += QStringLiteral(", but the object could not be written out: ") + QString::fromUtf8(error.what())
                      + u'.';
        }
    }
    statusField_->setText(status);
    // This area's textChanged is not connected to anything here, so filling it does not parse
    // again. After a failed parse the text is empty, which removes the previous output.
    jsonBeautifyTextArea_->setPlainText(written);
    // A null dictionary empties the list, so a failed parse does not leave the earlier object on
    // show.
    jsonListedField_->set(data);
}

void JSONParsingWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    anchors_.Apply(event->size());
}
