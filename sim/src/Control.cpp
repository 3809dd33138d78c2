// The text control interface of the simulated bus (docs/simulated-bus.md, "Control commands").
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

#include "hidseam/PipeProtocol.h"
#include "sim/CfuDevice.h"
#include "sim/CommandProduct.h"
#include "sim/SimBus.h"

namespace sim {

namespace {

using Args = std::vector<std::string>;
using Options = std::map<std::string, std::string>;

// Thrown by the parsing helpers and the command branches for bad input; control() catches it and
// replies "error " plus this message. It does not derive from std::exception, so it needs its own
// catch clause there.
struct Failure {
    std::string message;
};

// With base 0 the prefix decides, as strtol defines it: "10" is 10, "0x10" is 16 and "010" is 8.
// With base 16 the 0x prefix is optional. Callers cast the result to the width of the field, so a
// 16-bit field given 1FFFF keeps FFFF.
long number(const std::string& text, int base = 0)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, base);
    // strtol leaves end at the first character it could not use, so "12ms" is refused because end
    // points at "m". Empty text needs its own test, since end then points at the terminator and
    // looks like a full parse.
    if (text.empty() || !end || *end) throw Failure{"not a number: " + text};
    return value;
}

// key=value words after the positional ones.
Options options(const Args& args, size_t from)
{
    Options o;
    for (size_t i = from; i < args.size(); ++i) {
        // The split is at the first '=', so a value may itself contain one: "a=b=c" gives key "a"
        // and value "b=c".
        const size_t eq = args[i].find('=');
        if (eq == std::string::npos) throw Failure{"expected key=value: " + args[i]};
        // A repeated key overwrites the earlier one, so the last word wins. Keys are not checked
        // here; a caller looks up the ones it knows, and a misspelt key just leaves its default in
        // force.
        o[args[i].substr(0, eq)] = args[i].substr(eq + 1);
    }
    return o;
}

// The fallback applies only when the key is absent. A key with an empty or malformed value, such
// as "delay=", throws from number() instead of using the default.
long option(const Options& o, const char* key, long fallback, int base = 0)
{
    auto it = o.find(key);
    return it == o.end() ? fallback : number(it->second, base);
}

// The count includes the verb itself, so 3 means the verb plus two words. Call it before indexing
// args, because the branches read a[1], a[2] and so on without further checks. Extra words pass.
void need(const Args& args, size_t count, const char* usage)
{
    if (args.size() < count) throw Failure{std::string("usage: ") + usage};
}

// The table is a function-local static, built on the first call, and every call returns the same
// map. The mem and poke branch depends on that: it compares the iterator from one call with end()
// from another. Lookup is case-sensitive.
const std::map<std::string, MemoryArea>& areaNames()
{
    static const std::map<std::string, MemoryArea> names = {
        {"info", MemoryArea::Info},           {"identity", MemoryArea::Identity},
        {"settings", MemoryArea::Settings},   {"keycodes", MemoryArea::KeyCodes},
        {"keyleds", MemoryArea::KeyLeds},     {"keyfunctions", MemoryArea::KeyFunctions},
        {"keyfunctions2", MemoryArea::SecondKeyFunctions}, {"colors", MemoryArea::CustomColors},
        {"macros", MemoryArea::Macros},       {"shoot", MemoryArea::Shoot},
        {"status", MemoryArea::Status},       {"lightframe", MemoryArea::LightFrame},
    };
    return names;
}

// Maps the words of the fault command to fault kinds, again as one shared static map so that
// find() and end() from separate calls can be compared. A new kind needs an entry here before the
// text interface can reach it.
const std::map<std::string, CommandFault::Kind>& faultNames()
{
    static const std::map<std::string, CommandFault::Kind> names = {
        {"noreply", CommandFault::Kind::NoReply},     {"late", CommandFault::Kind::LateReply},
        {"stale", CommandFault::Kind::StaleReply},    {"status", CommandFault::Kind::Status},
        {"notlinked", CommandFault::Kind::NotLinked}, {"echo", CommandFault::Kind::WrongEcho},
        {"writefail", CommandFault::Kind::WriteFailure}, {"stall", CommandFault::Kind::WriteStall},
        {"slowwrite", CommandFault::Kind::SlowWrite}, {"short", CommandFault::Kind::ShortReply},
        {"unplug", CommandFault::Kind::Unplug},       {"linktestfail", CommandFault::Kind::LinkTestFail},
    };
    return names;
}

// Turns one word into an offer answer. Named answers are matched first and whatever is left is
// read as a hex status, so "1F" becomes status 31 and a misspelt name comes back as a "not a
// number" error.
CfuOfferAnswer offerAnswer(const std::string& word)
{
    if (word == "accept") return CfuOfferAnswer::accept();
    if (word == "skip") return CfuOfferAnswer::skip();
    if (word == "reject") return CfuOfferAnswer::reject();
    // rfind with position 0 is a prefix test. "reject:" is 7 characters long, so "reject:1F"
    // passes "1F" on and gives 31; with nothing after the colon, number() throws.
    if (word.rfind("reject:", 0) == 0) return CfuOfferAnswer::reject(static_cast<uint8_t>(number(word.substr(7), 16)));
    if (word == "busy") return CfuOfferAnswer::busy();
    if (word == "ready") return CfuOfferAnswer::commandReady();
    if (word == "unsupported") return CfuOfferAnswer::notSupported();
    if (word == "none") return CfuOfferAnswer::none();
    if (word == "writefail") return CfuOfferAnswer::failWrite();
    return CfuOfferAnswer::withStatus(static_cast<uint8_t>(number(word, 16)));
}

// The counterpart of offerAnswer() for content packets: fixed names first, then a sequence and
// status pair, then a bare hex status.
CfuContentAnswer contentAnswer(const std::string& word)
{
    if (word == "ok") return CfuContentAnswer::ok();
    if (word == "none") return CfuContentAnswer::none();
    if (word == "writefail") return CfuContentAnswer::failWrite();
    if (word == "unplug") return CfuContentAnswer::unplugDevice();
    const size_t colon = word.find(':');
    // The word has the sequence first but wrongSequence() takes the status first, hence the
    // swapped halves. The bases differ too: "12:10" means sequence 12 (decimal unless prefixed)
    // and status 16 (hex).
    if (colon != std::string::npos)  // "<sequence>:<status>"
        return CfuContentAnswer::wrongSequence(static_cast<int>(number(word.substr(colon + 1), 16)),
                                               static_cast<int>(number(word.substr(0, colon))));
    return CfuContentAnswer::withStatus(static_cast<int>(number(word, 16)));
}

std::string hex(const Bytes& bytes) { return hidseam::pipe::toHex(bytes); }

}  // namespace

// Runs one command line and returns one reply: "ok", "ok " plus text, or "error " plus a reason.
// The branches write their text to a stream or throw, and the reply is put together at the end.
// Arguments are generally parsed before the bus or a device is changed, so a malformed word leaves
// things as they were; keep that order in new branches.
std::string SimBus::control(const std::string& line)
{
    const Args a = hidseam::pipe::splitTokens(line);
    // Must come before a[0] is read, which would be out of range for a line without tokens.
    if (a.empty()) return "error empty command";
    const std::string& verb = a[0];
    // Turns a failed lookup into an error reply, so branches can use the result directly without a
    // null test.
    auto productNamed = [this](const std::string& name) {
        auto p = product(name);
        if (!p) throw Failure{"no product " + name};
        return p;
    };
    auto cfuNamed = [this](const std::string& name) {
        auto c = cfuDevice(name);
        if (!c) throw Failure{"no CFU device " + name};
        return c;
    };
    try {
        std::ostringstream out;
        if (verb == "help") {
            out << "devices | add keyboard|mouse|pad|headset|cfu <name> [key=value...] | remove|plug|unplug <device> | "
                   "link <product> on|off | notify <product> <code> | profile <product> <n> | "
                   "battery <product> <percent> [charging] | version <product> <cable> <receiver> | delay <product> <ms> | "
                   "fault <product> <kind> [cmd= offset= times= after= delay= value= via=] | clearfaults <product> | "
                   "openfail <device> <error> [times] | mem <product> <area> <offset> <length> | "
                   "poke <product> <area> <offset> <hex> | counters <product> | log <product> [last=N] | "
                   "trace [after=N] [device=name] | cleartrace | routing writer|all | cfu <name> offers|default-offer|content|"
                   "default-content|delay|components|reset|state ...";
        } else if (verb == "devices") {
            // Each device ends with a newline; the last one is stripped when the reply is built.
            for (const std::string& name : deviceNames()) out << name << (isPlugged(name) ? " plugged\n" : " unplugged\n");
        } else if (verb == "add") {
            need(a, 3, "add <kind> <name> [key=value...]");
            const Options o = options(a, 3);
            if (a[1] == "cfu") {
                CfuConfig c;
                // Passing the field's current value as the fallback keeps the default from
                // CfuConfig when the key is absent. IDs, usages and versions are hex without
                // needing a prefix, while mi, delay and bank are decimal.
                c.vendorId = static_cast<uint16_t>(option(o, "vid", c.vendorId, 16));
                c.productId = static_cast<uint16_t>(option(o, "pid", c.productId, 16));
                c.usagePage = static_cast<uint16_t>(option(o, "page", c.usagePage, 16));
                c.usage = static_cast<uint16_t>(option(o, "usage", c.usage, 16));
                c.versionNumber = static_cast<uint16_t>(option(o, "version", c.versionNumber, 16));
                // 0 stands for "no version given" and keeps the update callback below from being
                // installed.
                c.versionNumberAfterUpdate = static_cast<uint16_t>(option(o, "after", 0, 16));
                c.interfaceNumber = static_cast<uint8_t>(option(o, "mi", c.interfaceNumber, 10));
                c.responseDelayMs = static_cast<int>(option(o, "delay", 0, 10));
                // Only the first component can be described with add; "cfu <name> components"
                // takes a list of them.
                c.components[0].componentId = static_cast<uint8_t>(option(o, "component", 0x0F, 16));
                c.components[0].bank = static_cast<uint8_t>(option(o, "bank", 2, 10));
                c.components[0].firmwareVersion = static_cast<uint32_t>(option(o, "fw", 0x10003001, 16));
                // product=<name> [via=receiver]: a completed update gives that product's cable (or
                // receiver) the version number `after`.
                std::shared_ptr<CommandProduct> updated;
                auto target = o.find("product");
                // Looked up before the device is added, so an unknown product name fails without
                // leaving a new CFU device on the bus.
                if (target != o.end()) updated = productNamed(target->second);
                auto cfu = addCfuDevice(a[2], c, option(o, "plugged", 1) != 0);
                if (!cfu) throw Failure{"name taken: " + a[2]};
                // Both product= and a nonzero after= are needed; with just one of them the device
                // is added but no callback is set.
                if (updated && c.versionNumberAfterUpdate) {
                    const bool receiver = o.count("via") && o.at("via") == "receiver";
                    const uint16_t after = c.versionNumberAfterUpdate;
                    // The callback outlives this command, so it captures by value. Its shared_ptr
                    // copy also keeps the product object alive for as long as the callback exists,
                    // even if the product is removed from the bus.
                    cfu->setOnUpdated([updated, receiver, after](const CfuSnapshot&) {
                        // setVersions() takes both numbers at once, so the current pair is read
                        // when the update completes and the side that was not updated is written
                        // back unchanged. With via=receiver and after=0200, the cable number stays
                        // and the receiver gets 0200.
                        const uint16_t cable = updated->version(Transport::Cable);
                        const uint16_t dongle = updated->version(Transport::Receiver);
                        updated->setVersions(receiver ? cable : after, receiver ? after : dongle);
                    });
                }
            } else {
                ProductConfig c;
                const std::map<std::string, ProductKind> kinds = {{"keyboard", ProductKind::Keyboard},
                                                                  {"mouse", ProductKind::Mouse},
                                                                  {"pad", ProductKind::MousePad},
                                                                  {"headset", ProductKind::Headset}};
                auto kind = kinds.find(a[1]);
                if (kind == kinds.end()) throw Failure{"unknown kind " + a[1]};
                c.kind = kind->second;
                // The default depends on the kind, so c.kind has to be set first: 5 for a
                // keyboard, 7 for the others.
                c.model = static_cast<int>(option(o, "model", c.kind == ProductKind::Keyboard ? 5 : 7, 10));
                // The switches are numbers: 0 is off and any other number is on. Words such as
                // "on" or "yes" are refused by number().
                c.hasCable = option(o, "cable", 1) != 0;
                c.hasReceiver = option(o, "receiver", 1) != 0;
                c.cablePlugged = option(o, "cableplugged", 1) != 0;
                c.receiverPlugged = option(o, "receiverplugged", 1) != 0;
                c.linked = option(o, "linked", 1) != 0;
                c.cableVersion = static_cast<uint16_t>(option(o, "version", c.cableVersion, 16));
                c.receiverVersion = static_cast<uint16_t>(option(o, "rxversion", c.receiverVersion, 16));
                c.deviceId = static_cast<int>(option(o, "deviceid", -2, 10));
                c.vendorId = static_cast<uint16_t>(option(o, "vid", c.vendorId, 16));
                c.productId = static_cast<uint16_t>(option(o, "pid", 0, 16));
                c.consumerFirst = option(o, "consumerfirst", 0) != 0;
                c.consumerButtonFirst = option(o, "buttonfirst", 0) != 0;
                c.receiverAnswersWhenOff = option(o, "rxanswers", 1) != 0;
                c.replyDelayMs = static_cast<int>(option(o, "delay", 0, 10));
                if (!addProduct(a[2], c)) throw Failure{"name taken: " + a[2]};
            }
            // A successful add replies with the new name, as in "ok kb1".
            out << a[2];
        } else if (verb == "remove" || verb == "plug" || verb == "unplug") {
            need(a, 2, "plug|unplug|remove <device>");
            // Checked separately so that a missing device is an error, while a false result from
            // the operation itself is reported as "unchanged".
            if (!device(a[1])) throw Failure{"no device " + a[1]};
            const bool changed = verb == "remove" ? removeDevice(a[1]) : verb == "plug" ? plug(a[1]) : unplug(a[1]);
            out << (changed ? "changed" : "unchanged");
        } else if (verb == "link") {
            need(a, 3, "link <product> on|off");
            // Only "on" and "1" link the product; any other word, not just "off", unlinks it.
            productNamed(a[1])->setLinked(a[2] == "on" || a[2] == "1");
        } else if (verb == "notify") {
            need(a, 3, "notify <product> <code>");
            productNamed(a[1])->notify(static_cast<uint16_t>(number(a[2], 16)));
        } else if (verb == "profile") {
            need(a, 3, "profile <product> <n>");
            productNamed(a[1])->switchProfile(static_cast<int>(number(a[2], 10)));
        } else if (verb == "battery") {
            need(a, 3, "battery <product> <percent> [charging]");
            // Any fourth word except "0" means charging, so "battery kb1 80 charging" and "battery
            // kb1 80 1" do the same. The size test must come first, because the word is optional.
            productNamed(a[1])->setBattery(static_cast<uint8_t>(number(a[2], 10)), a.size() > 3 && a[3] != "0");
        } else if (verb == "version") {
            need(a, 4, "version <product> <cable hex> <receiver hex>");
            productNamed(a[1])->setVersions(static_cast<uint16_t>(number(a[2], 16)), static_cast<uint16_t>(number(a[3], 16)));
        } else if (verb == "delay") {
            need(a, 3, "delay <product> <ms>");
            productNamed(a[1])->setReplyDelay(static_cast<int>(number(a[2], 10)));
        } else if (verb == "fault") {
            need(a, 3, "fault <product> <kind> [cmd= spare= offset= times= after= delay= value= via=]");
            auto kind = faultNames().find(a[2]);
            if (kind == faultNames().end()) throw Failure{"unknown fault " + a[2]};
            const Options o = options(a, 3);
            CommandFault f;
            f.kind = kind->second;
            // Bases are mixed here: cmd, spare and value are hex, the rest decimal, so cmd=10 is
            // command 16 but offset=10 is offset 10. An absent cmd, offset, times or spare is
            // stored as -1.
            f.command = static_cast<int>(option(o, "cmd", -1, 16));
            f.offset = static_cast<int>(option(o, "offset", -1, 10));
            f.times = static_cast<int>(option(o, "times", -1, 10));
            f.after = static_cast<int>(option(o, "after", 0, 10));
            f.spared = static_cast<int>(option(o, "spare", -1, 16));
            f.delayMs = static_cast<int>(option(o, "delay", 0, 10));
            // Reads f.kind, so the kind must already be set. A status fault without value= gets
            // 0xFF, other kinds get 0.
            f.value = static_cast<uint8_t>(option(o, "value", f.kind == CommandFault::Kind::Status ? 0xFF : 0, 16));
            auto via = o.find("via");
            // Without via= the fault keeps the default from CommandFault. When it is given, any
            // word other than "cable" selects the receiver.
            if (via != o.end()) f.via = via->second == "cable" ? Transport::Cable : Transport::Receiver;
            productNamed(a[1])->addFault(f);
        } else if (verb == "clearfaults") {
            need(a, 2, "clearfaults <product>");
            productNamed(a[1])->clearFaults();
        } else if (verb == "openfail") {
            need(a, 3, "openfail <device> <error> [times]");
            if (!device(a[1])) throw Failure{"no device " + a[1]};
            // The error code is decimal. Without the optional count, -1 is passed on.
            failOpens(a[1], static_cast<uint32_t>(number(a[2], 10)), a.size() > 3 ? static_cast<int>(number(a[3], 10)) : -1);
        } else if (verb == "mem" || verb == "poke") {
            // Both verbs share the first four words; the fifth is a length for mem and the bytes
            // to write for poke.
            need(a, 5, "mem <product> <area> <offset> <length> | poke <product> <area> <offset> <hex>");
            auto area = areaNames().find(a[2]);
            if (area == areaNames().end()) throw Failure{"unknown area " + a[2]};
            // Base 0 lets offsets be typed as 16 or 0x10. A leading zero means octal, so "010" is
            // offset 8.
            const size_t offset = static_cast<size_t>(number(a[3], 0));
            if (verb == "mem") {
                out << hex(productNamed(a[1])->read(area->second, offset, static_cast<size_t>(number(a[4], 0))));
            } else {
                Bytes bytes;
                // The bytes are decoded in full before write() is called, so bad hex changes no
                // memory.
                if (!hidseam::pipe::fromHex(a[4], bytes)) throw Failure{"bad hex"};
                productNamed(a[1])->write(area->second, offset, bytes);
            }
        } else if (verb == "counters") {
            need(a, 2, "counters <product>");
            const ProductCounters c = productNamed(a[1])->counters();
            out << "checksumErrors=" << c.checksumErrors << " unknownCommands=" << c.unknownCommands
                << " lightFrames=" << c.lightFrames << " lightChunks=" << c.lightChunks << " configDepth="
                << c.configDepth << " softLight=" << c.softLight << " notifications=" << c.notifications
                << " outputReports=" << c.outputReports << " faultsTaken=" << c.faultsTaken;
            // Appends one item per command found in the request map, with a leading space as
            // separator, such as " cmd0A=3".
            for (const auto& [command, count] : c.requests) {
                // For a one-byte command the longest item is 4 + 2 + 1 + 11 characters plus the
                // terminator, 19 in all.
                char item[24];
                snprintf(item, sizeof item, " cmd%02X=%d", command, count);
                out << item;
            }
        } else if (verb == "log") {
            need(a, 2, "log <product> [last=N]");
            const auto records = productNamed(a[1])->log();
            const size_t last = static_cast<size_t>(option(options(a, 2), "last", 50, 10));
            // The size is compared before subtracting because both values are unsigned and the
            // difference would wrap. With 120 records and last=50 the loop starts at 70; with 20
            // records it starts at 0 and prints them all.
            for (size_t i = records.size() > last ? records.size() - last : 0; i < records.size(); ++i) {
                const CommandRecord& r = records[i];
                char head[64];
                // A record reads like "0A len=8 off=0 via=cable", followed by the data in hex;
                // "badsum" appears only if the checksum was wrong.
                snprintf(head, sizeof head, "%02X len=%u off=%u via=%s%s ", r.command, r.length, r.offset,
                         r.via == Transport::Receiver ? "receiver" : "cable", r.checksumOk ? "" : " badsum");
                out << head << hex(r.data) << "\n";
            }
        } else if (verb == "trace") {
            // trace has no positional words, so options start right after the verb.
            const Options o = options(a, 1);
            const uint64_t after = static_cast<uint64_t>(option(o, "after", 0, 10));
            const std::string device = o.count("device") ? o.at("device") : std::string();
            for (const TraceEntry& e : trace(after, device)) out << formatTraceEntry(e) << "\n";
        } else if (verb == "cleartrace") {
            clearTrace();
        } else if (verb == "routing") {
            need(a, 2, "routing writer|all");
            // Any word other than "all" selects Writer.
            setReplyRouting(a[1] == "all" ? ReplyRouting::AllHandles : ReplyRouting::Writer);
        } else if (verb == "cfu") {
            need(a, 3, "cfu <name> <what> ...");
            // Resolved before the subcommand is examined, so an unknown device is reported even if
            // the subcommand is wrong too.
            auto cfu = cfuNamed(a[1]);
            const std::string& what = a[2];
            if (what == "offers") {
                std::vector<CfuOfferAnswer> answers;
                // The whole list is parsed before scriptOffers() is called, so one bad word leaves
                // the existing script alone. With no words an empty list is passed.
                for (size_t i = 3; i < a.size(); ++i) answers.push_back(offerAnswer(a[i]));
                cfu->scriptOffers(answers);
            } else if (what == "default-offer") {
                need(a, 4, "cfu <name> default-offer <answer>");
                cfu->setDefaultOfferAnswer(offerAnswer(a[3]));
            } else if (what == "content") {
                need(a, 5, "cfu <name> content <packet index> <answer> [times]");
                // The packet index and the count are decimal. The count defaults to 1 here, unlike
                // the -1 used for faults and openfail.
                cfu->setContentAnswer(static_cast<int>(number(a[3], 10)), contentAnswer(a[4]),
                                      a.size() > 5 ? static_cast<int>(number(a[5], 10)) : 1);
            } else if (what == "default-content") {
                need(a, 4, "cfu <name> default-content <answer>");
                cfu->setDefaultContentAnswer(contentAnswer(a[3]));
            } else if (what == "delay") {
                need(a, 4, "cfu <name> delay <ms>");
                cfu->setResponseDelay(static_cast<int>(number(a[3], 10)));
            } else if (what == "reset") {
                cfu->reset();
            } else if (what == "versionfail") {
                // A bare "versionfail" turns the failure on and "versionfail 0" turns it off. The
                // size test guards the read of a[3].
                cfu->setVersionReadFailure(a.size() < 4 || a[3] != "0");
            } else if (what == "components") {
                // components <id>:<bank>:<version hex> ...
                std::vector<CfuComponent> components;
                for (size_t i = 3; i < a.size(); ++i) {
                    CfuComponent c;
                    const size_t p1 = a[i].find(':');
                    // If the first colon is missing, p1 is npos and p1 + 1 wraps to 0, so this
                    // search is still well defined; the check below then rejects the word because
                    // of p1.
                    const size_t p2 = a[i].find(':', p1 + 1);
                    if (p1 == std::string::npos || p2 == std::string::npos) throw Failure{"expected id:bank:version"};
                    // For "0F:2:10003001" the colons are at 2 and 4: the ID is the text before 2,
                    // read as hex 15, the bank is the single character at 3, read as decimal 2,
                    // and the version starts at 5.
                    c.componentId = static_cast<uint8_t>(number(a[i].substr(0, p1), 16));
                    c.bank = static_cast<uint8_t>(number(a[i].substr(p1 + 1, p2 - p1 - 1), 10));
                    // strtoul covers the full 32-bit range even where long has 32 bits; there
                    // strtol would cap a version such as F0003001 at 7FFFFFFF.
                    c.firmwareVersion = static_cast<uint32_t>(std::strtoul(a[i].substr(p2 + 1).c_str(), nullptr, 16));
                    components.push_back(c);
                }
                cfu->setComponents(components);
            } else if (what == "state") {
                // All the values printed come from this one snapshot rather than from separate
                // calls to the device.
                const CfuSnapshot s = cfu->snapshot();
                out << "completed=" << s.updateCompleted << " offers=" << s.offers.size()
                    << " packets=" << s.content.size() << " nooffer=" << s.contentWithoutOffer
                    << " versionReads=" << s.versionReads << " swappending=" << s.swapPending;
                // Only the first component is printed, and the list may be empty, so this guards
                // the index.
                if (!s.components.empty()) {
                    char comp[64];
                    snprintf(comp, sizeof comp, " component=%02X bank=%u fw=%08X", s.components[0].componentId,
                             s.components[0].bank, s.components[0].firmwareVersion);
                    out << comp;
                }
            } else {
                throw Failure{"unknown cfu command " + what};
            }
        } else {
            throw Failure{"unknown command " + verb};
        }
        std::string text = out.str();
        // Drops the newline left by the listing commands. Only the final one goes; those between
        // entries stay, so a reply can span several lines.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        // Commands that printed nothing, including a log or trace without entries, reply with a
        // bare "ok" and no trailing space.
        return text.empty() ? "ok" : "ok " + text;
    } catch (const Failure& f) {
        return "error " + f.message;
    } catch (const std::exception& e) {
        // Exceptions from the standard library, such as a failed allocation, also become an error
        // reply instead of leaving control().
        return std::string("error ") + e.what();
    }
}

}  // namespace sim
