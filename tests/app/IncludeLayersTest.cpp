#include "support/IncludeGraph.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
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
    // The same order the build links them in; the build refuses a header of a
    // layer it does not link, and this reads the spellings it cannot see
    // ("../widgets/...").
    const std::map<std::string, std::set<std::string>> below = {
        {"base", {}},
        {"data", {"base"}},
        {"widgets", {"base", "data"}},
        {"dialogs", {"base", "data", "widgets"}},
        {"calculator", {"base", "data", "widgets", "dialogs"}},
        {"library", {"base", "data", "widgets", "dialogs"}},
        {"server", {"base", "data", "widgets", "dialogs"}},
        {"devtools", {"base", "data", "widgets", "dialogs"}},
        {"printing", {"base", "data", "widgets", "dialogs", "calculator"}},
        {"app", {"base", "data", "widgets", "dialogs", "calculator", "library", "server", "devtools", "printing"}},
        {"main", {"app", "base", "data", "widgets", "dialogs", "calculator", "library", "server", "devtools",
                  "printing"}},
    };
    const auto& edges = Graph().FolderEdges();
    for (const auto& [folder, targets] : edges) {
        ASSERT_TRUE(below.count(folder)) << "a folder the build does not know: " << folder;
        for (const std::string& target : targets)
            EXPECT_TRUE(target == folder || below.at(folder).count(target)) << folder << " includes " << target;
    }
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
