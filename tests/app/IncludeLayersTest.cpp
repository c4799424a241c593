#include "support/IncludeGraph.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Joined(const std::vector<std::string>& names)
{
    std::ostringstream text;
    for (const std::string& name : names) text << name << ' ';
    return text.str();
}

const IncludeGraph& Graph()
{
    static const IncludeGraph graph {fs::path(TAVRIN_SOURCE_ROOT)};
    return graph;
}

// The files that include the header, however they spell it.
std::set<std::string> Includers(const std::string& header)
{
    std::set<std::string> files;
    for (const IncludeGraph::Include& include : Graph().Includes())
        if (include.target == header) files.insert(include.file);
    return files;
}

// "file included" for every include made by a file under one of the folders.
std::vector<std::string> IncludesFrom(const std::vector<std::string>& folders)
{
    std::vector<std::string> found;
    for (const IncludeGraph::Include& include : Graph().Includes()) {
        for (const std::string& folder : folders)
            if (include.file.rfind(folder, 0) == 0) found.push_back(include.file + ' ' + include.target);
    }
    return found;
}

struct LayerLinks {
    std::set<std::string> layers;
    std::set<std::string> qt;
};

// The layers and Qt modules each layer links, as the build wrote them:
// "name: lower layers | Qt modules".
std::map<std::string, LayerLinks> BuiltLayers()
{
    std::map<std::string, LayerLinks> layers;
    QFile file(QStringLiteral(TAVRIN_LAYER_LINKS));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << TAVRIN_LAYER_LINKS;
        return layers;
    }
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) continue;
        const QStringList parts = line.mid(colon + 1).split(u'|');
        LayerLinks& links = layers[line.left(colon).trimmed().toStdString()];
        for (const QString& name : parts.value(0).split(u' ', Qt::SkipEmptyParts)) links.layers.insert(name.toStdString());
        for (const QString& name : parts.value(1).split(u' ', Qt::SkipEmptyParts)) links.qt.insert(name.toStdString());
    }
    return layers;
}

// Runs the check the build runs before a layer, over a folder.
std::pair<int, QString> RunLayerCheck(const QString& folder, const std::set<std::string>& modules)
{
    QStringList allowed;
    for (const std::string& module : modules) allowed << QString::fromStdString(module);
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral(TAVRIN_CMAKE_COMMAND),
                {QStringLiteral("-DFOLDER=") + folder, QStringLiteral("-DALLOWED=") + allowed.join(u'|'),
                 QStringLiteral("-DQT_ROOT=" TAVRIN_QT_INCLUDE_ROOT), QStringLiteral("-P"),
                 QStringLiteral(TAVRIN_LAYER_CHECK)});
    if (!check.waitForFinished(60000)) return {-1, QStringLiteral("the check did not end")};
    return {check.exitStatus() == QProcess::NormalExit ? check.exitCode() : -1, QString::fromUtf8(check.readAll())};
}

}  // namespace

TEST(IncludeLayers, FilesNamedByConcernBelongToTheirClass)
{
    // The rule that pairs the files must hold, or the counts below mean nothing.
    const IncludeGraph& graph = Graph();
    ASSERT_GT(graph.ClassCount(), 100u);
    const fs::path root(TAVRIN_SOURCE_ROOT);
    EXPECT_EQ(graph.ClassOf(root / "app/AppMenus.cpp"), "app/App");
    EXPECT_EQ(graph.ClassOf(root / "base/AppConstants.cpp"), "base/AppConstants");
    EXPECT_EQ(graph.ClassOf(root / "calculator/MainWindowMenus.cpp"), "calculator/MainWindow");
    EXPECT_EQ(graph.ClassOf(root / "library/LibraryWindowRecords.cpp"), "library/LibraryWindow");
    // A source without a header of its own named after no header belongs to
    // the namespace it defines.
    EXPECT_EQ(graph.ClassOf(root / "printing/WindowPrinting.cpp"), "printing/PrintCommands");
}

TEST(IncludeLayers, NoIncludeCycleHoldsMoreThanThreeClasses)
{
    const auto cycles = Graph().ClassCycles();
    ASSERT_FALSE(cycles.empty());
    EXPECT_LE(cycles.front().size(), 3u) << Joined(cycles.front());
}

TEST(IncludeLayers, NoFoldersIncludeEachOtherInACircle)
{
    const IncludeGraph& graph = Graph();
    ASSERT_GE(graph.FolderEdges().size(), 10u);
    const auto cycles = graph.FolderCycles();
    ASSERT_FALSE(cycles.empty());
    EXPECT_EQ(cycles.front().size(), 1u) << Joined(cycles.front());
}

TEST(IncludeLayers, EachFolderIncludesOnlyTheLayersItLinks)
{
    // The map the build made from what each layer links; the build refuses a
    // header of a layer it does not link, and this reads the spellings it
    // cannot see.
    const auto below = BuiltLayers();
    ASSERT_EQ(below.size(), 10u);
    EXPECT_TRUE(below.at("base").layers.empty());
    EXPECT_EQ(below.at("data").layers, std::set<std::string>({"base"}));
    EXPECT_EQ(below.at("base").qt, std::set<std::string>({"QtCore"}));
    EXPECT_EQ(below.at("data").qt, std::set<std::string>({"QtCore", "QtNetwork"}));
    const auto& edges = Graph().FolderEdges();
    for (const auto& [folder, targets] : edges) {
        if (folder == "main") {
            // The program links the application, and through it every layer.
            for (const std::string& target : targets) EXPECT_TRUE(target == "app" || below.count(target)) << target;
            continue;
        }
        ASSERT_TRUE(below.count(folder)) << "a folder the build does not know: " << folder;
        for (const std::string& target : targets)
            EXPECT_TRUE(target == folder || below.at(folder).layers.count(target)) << folder << " includes " << target;
    }
}

TEST(IncludeLayers, TheBuildRefusesAQtHeaderOfAModuleTheLayerDoesNotLinkAndAPathThroughTheParentFolder)
{
    // Qt's root include folder puts every module's headers within reach of
    // every layer; the check run before each layer is built refuses them.
    const auto layers = BuiltLayers();
    const struct {
        const char* layer;
        const char* include;
        bool refused;
    } cases[] = {
        {"base", "#include <QtGui/QColor>", true},
        {"base", "#include <QtWidgets/QWidget>", true},
        {"base", "#include <QtNetwork/QTcpSocket>", true},
        {"base", "#include <QColor>", true},
        {"base", "#include \"QtGui/QColor\"", true},
        {"base", "#  include <QtPrintSupport/QPrinter>", true},
        {"data", "#include <QtWidgets/QWidget>", true},
        {"data", "#include <QWidget>", true},
        {"data", "#include <QtGui/qcolor.h>", true},
        {"data", "#include <QtPrintSupport/QPrinter>", true},
        {"widgets", "#include <QtPrintSupport/QPrinter>", true},
        {"data", "#include \"../widgets/Menu.h\"", true},
        {"calculator", "#include \"../library/LibraryWindow.h\"", true},
        {"app", "#include \"data/../widgets/Menu.h\"", true},
        {"base", "#include <QString>", false},
        {"base", "#include <QtCore/QString>", false},
        {"data", "#include <QtNetwork/QTcpSocket>", false},
        {"data", "#include <QTcpSocket>", false},
        {"widgets", "#include <QtWidgets/QWidget>", false},
        {"printing", "#include <QPrinter>", false},
        {"data", "#include \"base/NumberText.h\"", false},
        {"data", "#include <sqlite3.h>", false},
        {"base", "#include <vector>", false},
    };
    for (const auto& test : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("Probe.h")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("#pragma once\n\n") + test.include + "\n");
        file.close();
        const auto [code, output] = RunLayerCheck(folder.path(), layers.at(test.layer).qt);
        EXPECT_EQ(code != 0, test.refused) << test.layer << ": " << test.include << "\n" << output.toStdString();
        if (test.refused) {
            EXPECT_TRUE(output.contains(QStringLiteral("Probe.h"))) << output.toStdString();
        }
    }
}

// The build runs the check before each layer; run here too, it still holds
// the layers to it should the build ever stop running it.
TEST(IncludeLayers, EveryLayerAsItStandsPassesTheCheck)
{
    const auto layers = BuiltLayers();
    for (const auto& [layer, links] : layers) {
        const auto [code, output] = RunLayerCheck(QStringLiteral(TAVRIN_SOURCE_ROOT "/") + QString::fromStdString(layer), links.qt);
        EXPECT_EQ(code, 0) << layer << "\n" << output.toStdString();
    }
}

TEST(IncludeLayers, EveryFolderACommentNamesHoldsWhatItNames)
{
    // A comment that places a class in a folder ("data/ServerExchangeGate")
    // sends its reader to a file that must be there.
    const QRegularExpression placed(QStringLiteral(
        "\\b(base|data|widgets|dialogs|calculator|library|printing|server|devtools|app|main)/([A-Z][A-Za-z0-9]+)\\b"));
    const fs::path root(TAVRIN_SOURCE_ROOT);
    int named = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        QFile file(QString::fromStdString(entry.path().string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype at = 0; at < lines.size(); ++at) {
            const qsizetype comment = lines[at].indexOf(QStringLiteral("//"));
            if (comment < 0) continue;
            for (auto match = placed.globalMatch(lines[at].mid(comment)); match.hasNext();) {
                const QString path = match.next().captured(0);
                ++named;
                const bool there = fs::exists(root / (path + QStringLiteral(".h")).toStdString())
                    || fs::exists(root / (path + QStringLiteral(".cpp")).toStdString());
                EXPECT_TRUE(there) << entry.path().string() << ':' << at + 1 << ": " << path.toStdString();
            }
        }
    }
    EXPECT_GE(named, 3);
}

TEST(IncludeLayers, OnlyTheApplicationsOwnFilesAndMainIncludeIt)
{
    // Everything else reaches the application through the interfaces it is handed.
    for (const std::string& file : Includers("app/App.h")) {
        const bool own = file.rfind("app/App", 0) == 0 && Graph().ClassOf(fs::path(TAVRIN_SOURCE_ROOT) / file) == "app/App";
        EXPECT_TRUE(own || file == "main/main.cpp") << file;
    }
    EXPECT_TRUE(Includers("app/App.h").count("main/main.cpp"));
}

TEST(IncludeLayers, TheBaseAndDataLayersIncludeNoWidgetNoWindowNorTheApplication)
{
    // They see the windows through data/CombinationWindow and the
    // application through the interfaces they are handed.
    const QStringList upper = {QStringLiteral("calculator/"), QStringLiteral("library/"), QStringLiteral("dialogs/"),
                               QStringLiteral("printing/"), QStringLiteral("devtools/"), QStringLiteral("server/"),
                               QStringLiteral("widgets/"), QStringLiteral("app/")};
    const std::vector<std::string> reached = IncludesFrom({"base/", "data/"});
    ASSERT_FALSE(reached.empty());
    for (const std::string& include : reached) {
        for (const QString& layer : upper)
            EXPECT_FALSE(QString::fromStdString(include).section(u' ', 1).startsWith(layer)) << include;
    }
}

TEST(IncludeLayers, TheCalculatorLibrariesAndPrintingIncludeOnlyDownwards)
{
    // Printing reads the main window; the rest reach each other through the
    // commands and signals the application wires.
    const struct {
        std::string folder;
        QStringList forbidden;
    } layers[] = {
        {"calculator/", {QStringLiteral("library/"), QStringLiteral("printing/")}},
        {"library/", {QStringLiteral("calculator/"), QStringLiteral("printing/")}},
        {"printing/", {QStringLiteral("library/")}},
    };
    for (const auto& layer : layers) {
        const std::vector<std::string> reached = IncludesFrom({layer.folder});
        ASSERT_FALSE(reached.empty()) << layer.folder;
        for (const std::string& include : reached) {
            for (const QString& other : layer.forbidden)
                EXPECT_FALSE(QString::fromStdString(include).section(u' ', 1).startsWith(other)) << include;
        }
    }
}

TEST(IncludeLayers, NoCycleThroughTheCalculatorLibrariesOrPrintingHoldsMoreThanThreeClasses)
{
    for (const auto& cycle : Graph().ClassCycles()) {
        bool through = false;
        for (const std::string& name : cycle)
            through = through || name.rfind("calculator/", 0) == 0 || name.rfind("library/", 0) == 0
                || name.rfind("printing/", 0) == 0;
        if (through) {
            EXPECT_LE(cycle.size(), 3u) << Joined(cycle);
        }
    }
}

TEST(IncludeLayers, TheWindowsAreHandedTheRolesTheyUseNotTheWholeEnvironment)
{
    // A window that shows line ends is handed the line end, not where the
    // files are, the database, the settings and the clock besides.
    for (const char* folder : {"widgets/", "dialogs/", "calculator/", "library/", "server/", "devtools/", "printing/"}) {
        for (const std::string& include : IncludesFrom({folder}))
            EXPECT_EQ(include.find("data/AppEnvironment.h"), std::string::npos) << include;
    }
    EXPECT_FALSE(Includers("data/LineEnding.h").empty());
    EXPECT_TRUE(Includers("data/LineEnding.h").count("calculator/MainWindowPumpBlock.cpp"));
}

TEST(IncludeLayers, TheCalculatorLibrariesAndPrintingLookNothingUp)
{
    // Their windows and commands are made with the roles they use.
    const fs::path root(TAVRIN_SOURCE_ROOT);
    int read = 0;
    for (const char* folder : {"calculator", "library", "printing"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().filename().string();
            QFile file(QString::fromStdString(entry.path().string()));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            const QString text = QString::fromUtf8(file.readAll());
            ++read;
            for (const char* lookup : {"WindowServices::Current(", "App::Instance(", "Menu::Instance(", "app/App.h",
                                       "app/WindowServices.h"})
                EXPECT_FALSE(text.contains(QLatin1String(lookup))) << folder << '/' << name << ": " << lookup;
        }
    }
    EXPECT_GT(read, 20);
}
