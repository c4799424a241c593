#pragma once

class RecordHelpers;
class UserMessages;

// The Debug submenu's database reset, behind a build switch of its own that
// is off unless the build defines TAVRIN_CREATE_TEST_DATABASE.
namespace DeveloperCommands {

#ifdef TAVRIN_CREATE_TEST_DATABASE
inline constexpr bool CreateTestDatabaseEnabled = true;
#else
inline constexpr bool CreateTestDatabaseEnabled = false;
#endif

// Asks twice, then replaces the database file (after its verified backup) by
// a new one holding the shipped drugs and pumps. Shows nothing else.
void CreateATestDatabase(UserMessages& messages, RecordHelpers& records);

}  // namespace DeveloperCommands
