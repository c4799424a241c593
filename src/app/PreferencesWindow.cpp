/*
 * Builds the preferences dialog in code, fills it from a copy of the stored preferences and saves
 * that copy on request. Each control's change signal writes straight into prefsCopy, so the copy
 * follows the controls and Save has nothing to collect from them. The controls and their
 * connections must exist before initialize fills them, and filling them runs the same handlers as
 * a user's edit. AcceptPreferences is the one path from the copy back to the shared preferences;
 * Cancel just closes the window.
 */
#include "app/PreferencesWindow.h"

#include "base/AppConstants.h"
#include "data/PreferenceClass.h"
#include "data/SettingsAccess.h"
#include "widgets/WindowAppearance.h"
#include "widgets/RecordBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// One region per line, in the order of the popup's rows. The preferences store the name itself,
// not the row number, so a renamed region no longer matches what was saved under its old name. The
// first line doubles as the fallback choice. No line ending follows the last name, since splitting
// would make an empty row of it.
const char RegionText[] = R"(United States
United States Minor Outlying Islands
Afghanistan
Åland Islands
Albania
Algeria
American Samoa
Andorra
Angola
Anguilla
Antarctica
Antigua And Barbuda
Argentina
Armenia
Aruba
Australia
Austria
Azerbaijan
Bahamas
Bahrain
Bangladesh
Barbados
Belarus
Belgium
Belize
Benin
Bermuda
Bhutan
Bolivia
Bosnia And Herzegovina
Botswana
Bouvet Island
Brazil
British Indian Ocean Territory
Brunei Darussalam
Bulgaria
Burkina Faso
Burundi
Cambodia
Cameroon
Canada
Cape Verde
Cayman Islands
Central African Republic
Chad
Chile
China
Christmas Island
Cocos (Keeling) Islands
Colombia
Comoros
Congo
Congo, The Democratic Republic Of The
Cook Islands
Costa Rica
Cote D'ivoire
Croatia
Cuba
Cyprus
Czech Republic
Denmark
Djibouti
Dominica
Dominican Republic
Ecuador
Egypt
El Salvador
Equatorial Guinea
Eritrea
Estonia
Ethiopia
Falkland Islands (Malvinas)
Faroe Islands
Fiji
Finland
France
French Guiana
French Polynesia
French Southern Territories
Gabon
Gambia
Georgia
Germany
Ghana
Gibraltar
Greece
Greenland
Grenada
Guadeloupe
Guam
Guatemala
Guernsey
Guinea
Guinea-bissau
Guyana
Haiti
Heard Island And Mcdonald Islands
Holy See (Vatican City State)
Honduras
Hong Kong
Hungary
Iceland
India
Indonesia
Iran, Islamic Republic Of
Iraq
Ireland
Isle Of Man
Israel
Italy
Jamaica
Japan
Jersey
Jordan
Kazakhstan
Kenya
Kiribati
Korea, Democratic People's Republic Of
Korea, Republic Of
Kuwait
Kyrgyzstan
Lao People's Democratic Republic
Latvia
Lebanon
Lesotho
Liberia
Libyan Arab Jamahiriya
Liechtenstein
Lithuania
Luxembourg
Macao
Macedonia, The Former Yugoslav Republic Of
Madagascar
Malawi
Malaysia
Maldives
Mali
Malta
Marshall Islands
Martinique
Mauritania
Mauritius
Mayotte
Mexico
Micronesia, Federated States Of
Moldova, Republic Of
Monaco
Mongolia
Montenegro
Montserrat
Morocco
Mozambique
Myanmar
Namibia
Nauru
Nepal
Netherlands
Netherlands Antilles
New Caledonia
New Zealand
Nicaragua
Niger
Nigeria
Niue
Norfolk Island
Northern Mariana Islands
Norway
Oman
Pakistan
Palau
Palestinian Territory, Occupied
Panama
Papua New Guinea
Paraguay
Peru
Philippines
Pitcairn
Poland
Portugal
Puerto Rico
Qatar
Reunion
Romania
Russian Federation
Rwanda
Saint Helena
Saint Kitts And Nevis
Saint Lucia
Saint Pierre And Miquelon
Saint Vincent And The Grenadines
Samoa
San Marino
Sao Tome And Principe
Saudi Arabia
Senegal
Serbia
Seychelles
Sierra Leone
Singapore
Slovakia
Slovenia
Solomon Islands
Somalia
South Africa
South Georgia And The South Sandwich Islands
Spain
Sri Lanka
Sudan
Suriname
Svalbard And Jan Mayen
Swaziland
Sweden
Switzerland
Syrian Arab Republic
Taiwan, Province Of China
Tajikistan
Tanzania, United Republic Of
Thailand
Timor-leste
Togo
Tokelau
Tonga
Trinidad And Tobago
Tunisia
Turkey
Turkmenistan
Turks And Caicos Islands
Tuvalu
Uganda
Ukraine
United Arab Emirates
United Kingdom
Uruguay
Uzbekistan
Vanuatu
Venezuela
Viet Nam
Virgin Islands, British
Virgin Islands, U.S.
Wallis And Futuna
Western Sahara
Yemen
Zambia
Zimbabwe)";

}  // namespace

// Decoded as UTF-8 because of names such as "Åland Islands"; a Latin-1 reading would garble them,
// and the garbled text would be what is stored.
QStringList PreferencesWindow::RegionNames()
{
    return QString::fromUtf8(RegionText).split(u'\n');
}

// The order matters: initialize writes into controls that CreateControls0 makes.
PreferencesWindow::PreferencesWindow(const Services& services)
    : DialogWindow(services.Loop), appearance_(services.Appearance), settings_(services.Settings)
{
    ApplyFixedFrame(QStringLiteral("Preferences"), 470, 199);
    setWindowModality(Qt::ApplicationModal);
    CreateControls0();
    initialize();
}

void PreferencesWindow::CreateControls0()
{
    const QFont font = DesignFont(10);
    auto place = [&font](QWidget* control, const char* name, int left, int top, int width, int height) {
        control->setObjectName(QString::fromLatin1(name));
        control->setFont(font);
        control->setGeometry(left, top, width, height);
    };

    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    place(cancelButton_, "CancelButton", 20, 167, 60, 20);
    cancelButton_->setToolTip(QStringLiteral("Click here to close the window without saving the changes"));
    // A push button in a Qt dialog can become the default when it gets the focus; with this off,
    // Save stays the default button.
    cancelButton_->setAutoDefault(false);
    saveButton_ = new QPushButton(QStringLiteral("Save"), this);
    place(saveButton_, "SaveButton", 390, 167, 60, 20);
    saveButton_->setToolTip(QStringLiteral("Click here to save the changes and to close the window"));
    saveButton_->setDefault(true);

    tabPanel_ = new QTabWidget(this);
    place(tabPanel_, "TabPanel1", 20, 14, 430, 141);
    auto* general = new QWidget();
    auto* provider = new QWidget();
    tabPanel_->addTab(general, QStringLiteral("General"));
    tabPanel_->addTab(provider, QStringLiteral("Provider"));
    // Positions are given from the window's corner; pages start below the tabs.
    const int pageLeft = 20 + 1;
    // The tab bar's height depends on style and font, so it is measured after both tabs are added.
    // With a bar 30 high, pageTop is 14 + 30 + 1 = 45, and the check box meant for 111, 74 in the
    // window lands at 90, 29 in its page.
    const int pageTop = 14 + tabPanel_->tabBar()->sizeHint().height() + 1;
    auto inPage = [&](QWidget* control, const char* name, int left, int top, int width, int height) {
        place(control, name, left - pageLeft, top - pageTop, width, height);
    };

    autoCheck_ = new QCheckBox(QStringLiteral("Check for updates automatically at launch"), general);
    inPage(autoCheck_, "AutoCheckUpdateOnLaunchCheckBox", 111, 74, 248, 20);
    // The state when nothing is stored. It is set before the signals are connected, so it does not
    // reach prefsCopy.
    autoCheck_->setChecked(true);
    label1_ = new QLabel(QStringLiteral("Provider's Name"), provider);
    inPage(label1_, "Label1", 87, 66, 103, 20);
    providerName_ = new QLineEdit(provider);
    inPage(providerName_, "ProviderNameTextField", 203, 67, 180, 18);
    label2_ = new QLabel(QStringLiteral("Provider's ID"), provider);
    inPage(label2_, "Label2", 87, 96, 103, 20);
    providerID_ = new QLineEdit(provider);
    inPage(providerID_, "ProviderIDTextField", 203, 96, 180, 18);
    region_ = new QComboBox(general);
    // Wide enough for the longest region's name, the caption moved left to
    // make room: a popup never shows part of its row.
    inPage(region_, "Region", 100, 106, 340, 18);
    label3_ = new QLabel(QStringLiteral("Region"), general);
    inPage(label3_, "Label3", 30, 104, 60, 20);
    for (QLabel* label : {label1_, label2_, label3_}) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    setTabOrder(tabPanel_, cancelButton_);
    setTabOrder(cancelButton_, saveButton_);

    // Connected before initialize runs, so values it puts into the controls also pass through
    // these handlers.
    connect(cancelButton_, &QPushButton::clicked, this, [this] { CloseWindow(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { AcceptPreferences(); });
    // Stored as the words "True" and "False", in exactly this spelling: initialize compares with
    // case.
    connect(autoCheck_, &QCheckBox::toggled, this, [this](bool checked) {
        SetCopyValue(QStringLiteral("AutoCheckUpdateOnLaunch"), checked ? QStringLiteral("True") : QStringLiteral("False"));
    });
    const std::pair<QLineEdit*, QString> providerFields[] = {{providerName_, QStringLiteral("ProviderName")},
                                                             {providerID_, QStringLiteral("ProviderID")}};
    for (const auto& [field, key] : providerFields) {
        // Captured by name: clang 14, which builds the fuzzers, cannot capture a structured binding.
        connect(field, &QLineEdit::textChanged, this, [this, field = field, key = key](const QString& text) {
            // A pasted line break becomes a blank: the value is one line of the
            // preferences file. Putting the text back comes round here again.
            const QString line = AppConstants::OneLine(text);
            if (line != text) {
                // The cursor's new place is the length of the converted text before it, which
                // stays right even if the conversion changes the number of characters. It is
                // worked out before setText, which moves the cursor to the end.
                const int cursor = int(AppConstants::OneLine(text.left(field->cursorPosition())).size());
                field->setText(line);
                field->setCursorPosition(cursor);
                // The nested call made by setText has already stored the converted line; going on
                // would store the text with its line breaks.
                return;
            }
            // Blanks at the ends are dropped from the stored value but stay in the field, so
            // typing a space between two words is not disturbed: "North " is stored as "North"
            // until the next letter comes.
            SetCopyValue(key, text.trimmed());
        });
    }
    connect(region_, &QComboBox::currentIndexChanged, this, [this](int row) {
        // Row -1 means no selection and leaves the stored region as it was.
        if (row >= 0) SetCopyValue(QStringLiteral("Region"), region_->itemText(row));
    });
}

// Loads the copy first, then moves each value into its control. A missing key and an empty value
// look alike here, and both leave the check box and text fields as they were built.
void PreferencesWindow::initialize()
{
    appearance_.SetWindowFont(this);
    prefsCopy = settings_.PreferenceSettings()->CopyPreferences();

    const QString autoCheck = CopyValue(QStringLiteral("AutoCheckUpdateOnLaunch"));
    // Any text other than "True" clears the box. A stored "true" therefore unticks it, and the
    // toggled handler changes the copy to "False".
    if (!autoCheck.isEmpty()) autoCheck_->setChecked(autoCheck == u"True");

    // Filling the rows selects nothing; the stored region is selected next.
    region_->blockSignals(true);
    region_->clear();
    region_->addItems(RegionNames());
    region_->setCurrentIndex(-1);
    region_->blockSignals(false);
    const int row = RecordBinding::PopupMenuIndex(region_, CopyValue(QStringLiteral("Region")));
    // The index is -1 here, so choosing a row always counts as a change and puts the region's name
    // in the copy. A region that is not found becomes row 0, "United States", in the copy as well.
    region_->setCurrentIndex(row < 0 ? 0 : row);

    const QString name = CopyValue(QStringLiteral("ProviderName"));
    if (!name.isEmpty()) providerName_->setText(name);
    const QString id = CopyValue(QStringLiteral("ProviderID"));
    if (!id.isEmpty()) providerID_->setText(id);
}

// If validation fails, the window stays open and the shared preferences are untouched. Otherwise
// the copy goes in before the write, since the write takes its entries from the shared
// preferences. The whole dictionary is replaced, not just the keys with a control here.
void PreferencesWindow::AcceptPreferences()
{
    if (!ValidatePreferences()) return;
    PreferenceClass& preferences = *settings_.PreferenceSettings();
    preferences.Replace(prefsCopy);
    preferences.WritePreferences();
    CloseWindow();
}

bool PreferencesWindow::ValidatePreferences()
{
    return true;
}

// Changes the window's copy alone; the rest of the program sees nothing of it until
// AcceptPreferences.
void PreferencesWindow::SetCopyValue(const QString& key, const QString& value)
{
    SetSettingsValue(prefsCopy, key, value);
}

QString PreferencesWindow::CopyValue(const QString& key) const
{
    return SettingsValue(prefsCopy, key);
}
