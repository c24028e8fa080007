// The user file "UsrMan.ini": users, rights, passwords and the automatic log-in
// on any file; a refused log-in leaves nobody logged in.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Sandbox.h"
#include "settings/UserData.h"

// Stores the input as the user file and then drives one TUserData object through it: the listed
// users with a fixed password, the default user with the token from the file, and last a built-in
// log-in. Each attempt on a listed user ends with a log-out, so the check on an empty user name
// sees that attempt alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    const QString path = TUserData::FileName();
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fuzzsupport::fail("cannot write the user file");
    // Closing flushes the buffered bytes, so the file is complete on disk before TUserData reads
    // it.
    f.close();

    TUserData users;
    (void)users.UserManActive();
    (void)users.CountManagers();
    const QStringList names = users.GetUsers();
    for (qsizetype i = 0; i < names.size() && i < 20; ++i) {
        const QString& name = names[i];
        (void)users.ReadRights(name);
        (void)users.PasswordToken(name);
        if (!users.LoadUser(name, QStringLiteral("fuzz"), true))
            fuzzsupport::check(users.UserName.isEmpty(), "a refused log-in logged someone in");
        users.LogOut();
    }
    const QString defaultUser = users.ReadString(QStringLiteral("Settings"), QStringLiteral("DefaultUser"));
    const QString token = users.ReadString(QStringLiteral("Settings"), QStringLiteral("DefaultPasswordHash"));
    (void)users.LoadUserWithToken(defaultUser, token);
    users.LogOut();
    users.LogInBuiltIn(QStringLiteral("AllRights"));
    return 0;
}
