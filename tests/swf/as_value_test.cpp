/*
 * Checks how a script value converts to number, text and truth, how it compares, and what
 * assignment does to its flags, cached hash and references. The conversion tests are tables of
 * rows, with make_value turning short kind names into values. The property tests route reads and
 * writes through read_store and write_store, which record each call in g_record and work on the
 * target's "store" member. Some state is shared by the whole process: g_record, the numeric locale
 * and the registered primitive constructors. Each user of it resets it, so that the order of the
 * tests does not matter.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "support/FindOnPath.h"
#include "support/TempDir.h"
#include "swf/as_property.h"
#include "swfrt_object_test_support.h"

namespace swfrt_test {
namespace {

// NaN is not equal even to itself, so the tests ask std::isnan for such results instead of using
// EXPECT_EQ.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A value by kind, for the tables below.
as_value make_value(const char* kind)
{
    const std::string k(kind);
    if (k == "undefined")
        return as_value();
    if (k == "null")
        return as_value(static_cast<as_object*>(nullptr));
    if (k == "true")
        return as_value(true);
    if (k == "false")
        return as_value(false);
    if (k == "NaN")
        return as_value(kNaN);
    // A number kind is "n:" followed by text that std::stod can read; it throws on anything else.
    // The sign of "n:-0" survives.
    if (k.rfind("n:", 0) == 0)
        return as_value(std::stod(k.substr(2)));
    // Everything after the colon is the text, blanks included: "s:" is the empty string and "s: 5"
    // starts with a blank.
    if (k.rfind("s:", 0) == 0)
        return as_value(k.substr(2).c_str());
    // A misspelled kind fails the test but does not stop it; the row goes on with undefined.
    ADD_FAILURE() << "unknown kind " << kind;
    return as_value();
}

TEST(AsValue, StringToNumberTable)
{
    struct row {
        const char* text;
        double number;  // to_number
        bool whole;     // string_to_number's answer
    };
    // Blanks are allowed before the number but not after it: "  12" is 12, while "1 " is no
    // number. Text that is not a number as a whole converts to 0, even if it starts with digits as
    // "12px" does.
    const row rows[] = {
        {"  12e3", 12000, true}, {"0x1A", 26, true},   {"0x10", 16, true},  {"abc", 0, false},
        {"", 0, false},          {" ", 0, false},       {"1 ", 0, false},    {"12px", 0, false},
        {"-1.5e2", -150, true},  {"1e3", 1000, true},   {"-0.5", -0.5, true}, {"1,5", 0, false},
        {"  12", 12, true},      {"+7", 7, true},       {"inf", kInf, true}, {"-Infinity", -kInf, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(as_value(r.text).to_number(), r.number);
        double parsed = -1;
        EXPECT_EQ(string_to_number(&parsed, r.text), r.whole);
    }
    // The partial value stays when the text is not a whole number.
    double partial = 0;
    EXPECT_FALSE(string_to_number(&partial, "12px"));
    EXPECT_EQ(partial, 12);
    // Kept out of the table because the rows compare with EXPECT_EQ, which NaN can never pass.
    EXPECT_TRUE(std::isnan(as_value("nan").to_number()));

    // With an int as the destination only plain decimal whole numbers are accepted, so hexadecimal
    // text that the double form reads is refused.
    int whole = 0;
    EXPECT_TRUE(string_to_number(&whole, "-42"));
    EXPECT_EQ(whole, -42);
    EXPECT_FALSE(string_to_number(&whole, "0x10"));  // base 10 only
    EXPECT_FALSE(string_to_number(&whole, "1.5"));
}

TEST(AsValue, ToNumberOfOtherKinds)
{
    EXPECT_TRUE(std::isnan(as_value().to_number()));
    // A null object counts as 0, whereas undefined above gives NaN.
    EXPECT_EQ(as_value(static_cast<as_object*>(nullptr)).to_number(), 0);
    EXPECT_EQ(as_value(true).to_number(), 1);
    EXPECT_EQ(as_value(false).to_number(), 0);
    EXPECT_EQ(as_value(2.5f).to_number(), 2.5);
    EXPECT_EQ(as_value(7).to_number(), 7);
    // The value is built from the string's address and refers to it, so the string has to outlive
    // the value.
    swfrt::vx_string pooled("3.25");
    EXPECT_EQ(as_value(&pooled).to_number(), 3.25);
}

TEST(AsValue, ToStringTable)
{
    struct row {
        double number;
        const char* text;
    };
    // Numbers print with up to 14 significant digits. 12345678901234 has exactly 14 and appears in
    // full; 123456789012345678 is rounded to 1.2345678901235e+17. Trailing zeros are left out, the
    // exponent has at least two digits, and minus zero keeps its sign.
    const row rows[] = {
        {1.0 / 3.0, "0.33333333333333"}, {1e21, "1e+21"},     {kInf, "inf"},    {-kInf, "-inf"},
        {kNaN, "NaN"},                   {100, "100"},         {0.1, "0.1"},     {1e-5, "1e-05"},
        {123456789012345678.0, "1.2345678901235e+17"},         {-0.0, "-0"},     {-2.5, "-2.5"},
        {12345678901234.0, "12345678901234"},                  {0, "0"},
    };
    for (const row& r : rows)
        EXPECT_EQ(text_of(as_value(r.number)), r.text) << r.number;

    EXPECT_EQ(text_of(as_value()), "undefined");
    EXPECT_EQ(text_of(as_value(true)), "true");
    EXPECT_EQ(text_of(as_value(false)), "false");
    EXPECT_EQ(text_of(as_value(static_cast<as_object*>(nullptr))), "null");
    as_value plain(make<as_object>(nullptr));
    EXPECT_EQ(text_of(plain), "[object Object]");
    // The number's text lands in the value's own text field, uncached.
    as_value n(5);
    // -1 stands for a hash that has not been computed yet.
    EXPECT_EQ(n.to_vx_string().get_cached_hash(), -1);
}

TEST(AsValue, ToBoolAndTypeof)
{
    struct row {
        const char* kind;
        bool truth;
        const char* type;
    };
    // Among numbers only the two zeros are false; NaN is true. Among strings only the empty one is
    // false, so "0" and "false" are both true. A null object names its type "null", not "object".
    const row rows[] = {
        {"NaN", true, "number"},     {"n:0", false, "number"},    {"n:-0", false, "number"},
        {"n:0.5", true, "number"},   {"s:", false, "string"},     {"s:0", true, "string"},
        {"s:false", true, "string"}, {"null", false, "null"},     {"undefined", false, "undefined"},
        {"true", true, "boolean"},   {"false", false, "boolean"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.kind);
        const as_value v = make_value(r.kind);
        EXPECT_EQ(v.to_bool(), r.truth);
        EXPECT_STREQ(v._typeof(), r.type);
    }
    swfrt::vx_string pooled("x");
    EXPECT_STREQ(as_value(&pooled)._typeof(), "string");
    as_value object(make<as_object>(nullptr));
    EXPECT_TRUE(object.to_bool());
    EXPECT_STREQ(object._typeof(), "object");
}

TEST(AsValue, EqualityTable)
{
    struct row {
        const char* left;
        const char* right;
        bool equal;
    };
    // The left operand chooses the conversion, so the order of the sides matters. With 5 on the
    // left, " 5" is read as a number and matches; with " 5" on the left, the texts " 5" and "5"
    // differ. A boolean on the left takes the truth of the string, which is why false equals "".
    const row rows[] = {
        {"undefined", "undefined", true},
        {"undefined", "null", false},
        {"null", "undefined", false},
        {"NaN", "NaN", false},
        {"n:5", "s:5", true},
        {"s:5", "n:5", true},
        {"n:5", "s: 5", true},  // the number side reads the text
        {"s: 5", "n:5", false},  // the text side compares texts
        {"null", "s:abc", true},  // a null object on the left equals any string
        {"s:abc", "null", false},
        {"s:null", "null", true},
        {"true", "n:1", false},  // different kinds, neither a string
        {"n:1", "true", false},
        {"true", "s:0", true},   // the text "0" is true
        {"s:abc", "s:abc", true},
        {"s:abc", "s:ABC", false},
        {"n:0", "n:-0", true},
        {"false", "s:", true},
    };
    for (const row& r : rows)
        EXPECT_EQ(make_value(r.left) == make_value(r.right), r.equal) << r.left << " == " << r.right;

    // Objects compare by identity: two new objects without members are still different.
    as_object* a = make<as_object>(nullptr);
    as_value va(a);
    as_value vb(make<as_object>(nullptr));
    EXPECT_TRUE(va == as_value(a));
    EXPECT_FALSE(va == vb);
    EXPECT_TRUE(va != vb);
    // A referenced string and an owned one are compared by their characters.
    swfrt::vx_string pooled("abc");
    EXPECT_TRUE(as_value(&pooled) == as_value("abc"));
}

// A numeric locale with a decimal comma: an installed one, or one built for
// the test (LC_NUMERIC only) when localedef is at hand.
class comma_locale {
public:
    comma_locale()
    {
        // setlocale returns null and changes nothing when a name is not installed, so the first
        // success ends the search.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "nl_NL.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name))
                return;
        }
        const std::string localedef = FindOnPath("localedef");
        // Without the tool the locale is left as it was; active() then reports false and the test
        // is skipped.
        if (localedef.empty())
            return;
        const std::string source = m_dir.Write("comma.src", std::string("LC_NUMERIC\ndecimal_point \",\"\n"
                                                                        "thousands_sep \".\"\ngrouping 3;3\n"
                                                                        "END LC_NUMERIC\n"));
        // Warnings about the categories left out are expected.
        const std::string command = localedef + " -c -i '" + source + "' -f UTF-8 '" + m_dir.File("comma.UTF-8") +
                                    "' >/dev/null 2>&1";
        (void)std::system(command.c_str());
        // The C library looks in LOCPATH for compiled locales, so it must be set before the
        // setlocale call below.
        setenv("LOCPATH", m_dir.Path().c_str(), 1);
        // Lets the destructor remove LOCPATH only when this object has set it.
        m_own_path = true;
        std::setlocale(LC_NUMERIC, "comma.UTF-8");
    }
    ~comma_locale()
    {
        // The locale belongs to the whole process. Without this, later tests would run with a
        // decimal comma; it also runs when the test is skipped.
        std::setlocale(LC_NUMERIC, "C");
        if (m_own_path)
            unsetenv("LOCPATH");
    }
    // True once the process really reads numbers with a comma.
    bool active() const { return std::strtod("1,5", nullptr) == 1.5; }

private:
    // Holds the compiled locale that LOCPATH points to. Members are destroyed after the
    // destructor's body, so the directory outlasts the use of the locale.
    TempDir m_dir;
    bool m_own_path = false;
};

TEST(AsValue, ParsingAndPrintingIgnoreTheProcessLocale)
{
    comma_locale locale;
    // The check parses a number with strtod instead of relying on setlocale, whose last result is
    // not kept.
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma is available";
    EXPECT_EQ(as_value("1.5").to_number(), 1.5);
    // strtod would read 1.5 here under this locale; the value must still treat the comma as no
    // part of a number.
    EXPECT_EQ(as_value("1,5").to_number(), 0);
    EXPECT_EQ(as_value("  -2.5e1").to_number(), -25);
    EXPECT_EQ(text_of(as_value(0.25)), "0.25");
    EXPECT_EQ(text_of(as_value(1.0 / 3.0)), "0.33333333333333");
    double partial = 0;
    EXPECT_FALSE(string_to_number(&partial, "7,5"));
    // Parsing stops at the comma, and the 7 read so far is left in the output although the call
    // reports false.
    EXPECT_EQ(partial, 7);
    // An object becomes a number through its to_string text, and here the leading number is
    // enough: "2.75 apples" gives 2.75. A parser that followed the locale would stop at the point
    // and give 2.
    class decimal_text : public as_object {
    public:
        decimal_text() : as_object(nullptr) {}
        const char* to_string() override { return "2.75 apples"; }
    };
    smart_ptr<decimal_text> object(make<decimal_text>());
    EXPECT_EQ(object->to_number(), 2.75);
}

TEST(AsValue, AssignmentCarriesFlags)
{
    as_value hidden(5);
    hidden.set_flags(AS_DONT_ENUM | AS_READ_ONLY);
    as_value copy;
    // The flags travel with the value and replace those of the destination.
    copy = hidden;
    EXPECT_EQ(copy.get_flags(), AS_DONT_ENUM | AS_READ_ONLY);
    copy = as_value();  // undefined clears the flags
    EXPECT_EQ(copy.get_flags(), 0);
    EXPECT_TRUE(copy.is_undefined());

    as_value text("abc");
    text.set_flags(AS_DONT_ENUM);
    // The destination holds an object and the source a string, so this assignment also changes the
    // kind.
    as_value object(make<as_object>(nullptr));
    object = text;  // the slow path keeps the rule
    EXPECT_EQ(object.get_flags(), AS_DONT_ENUM);
    EXPECT_EQ(text_of(object), "abc");
}

TEST(AsValue, StringCopiesCarryTheKeyHash)
{
    swfrt::vx_string source("Width");
    EXPECT_EQ(source.get_cached_hash(), -1);
    // The hash is computed while copying and is also stored in the source, which saves the next
    // copy the work.
    as_value copy(source);
    EXPECT_NE(source.get_cached_hash(), -1);  // computed into the source
    EXPECT_EQ(copy.to_vx_string().get_cached_hash(), source.get_cached_hash());
    // The hash ignores case, so "Width" and "WIDTH" share one key.
    EXPECT_EQ(copy.to_vx_string().get_cached_hash(), swfrt::vx_stringi("WIDTH").get_hashi());

    as_value again;
    again = copy;
    EXPECT_EQ(again.to_vx_string().get_cached_hash(), source.get_cached_hash());

    // A string reference stays a reference.
    as_value ref(&source);
    as_value ref_copy(ref);
    EXPECT_EQ(ref_copy.get_type(), as_value::STRING_REF);
    // Comparing addresses proves that the copy still refers to source and has not taken its own
    // text.
    EXPECT_EQ(&ref_copy.to_vx_string(), &source);
}

TEST(AsValue, SetStringWithNullKeepsTheOldText)
{
    as_value v(42);
    // Converting a number writes its text into the value's own field. set_string(nullptr) then
    // only changes the kind, which is why "42" comes back as a string.
    v.to_vx_string();  // leaves "42" in the text field
    v.set_string(nullptr);
    EXPECT_TRUE(v.is_string());
    EXPECT_EQ(text_of(v), "42");
    // Source and destination are the same text here, so clearing the destination before copying
    // would lose it.
    v.set_vx_string(v.to_vx_string());  // its own text: unchanged
    EXPECT_EQ(text_of(v), "42");
}

TEST(AsValue, WideTextsAreCodePoints)
{
    // U+00E9 becomes the two bytes C3 A9 and U+1F600 the four bytes F0 9F 98 80.
    as_value wide(L"A\u00e9\U0001F600");
    EXPECT_EQ(text_of(wide), "A\xC3\xA9\xF0\x9F\x98\x80");
    as_value narrow(u"A\u00e9");
    EXPECT_EQ(text_of(narrow), "A\xC3\xA9");
    // A null character pointer gives an empty string value, not undefined. The cast selects the
    // constructor for text.
    as_value none(static_cast<const char*>(nullptr));
    EXPECT_TRUE(none.is_string());
    EXPECT_EQ(text_of(none), "");
}

TEST(AsValue, SetAsObjectWithTheHeldObjectKeepsItAlive)
{
    int deaths = 0;
    as_value v(make<counted_object>(nullptr, &deaths));
    as_object* object = v.to_object();
    // The raw pointer does not count, so the single reference is the value's own.
    EXPECT_EQ(object->get_ref_count(), 1);
    // Releasing the old object before taking the new reference would bring the count to 0 and
    // destroy the object being set.
    v.set_as_object(object);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(object->get_ref_count(), 1);
    // The temporary raises the count to 2 for a moment; afterwards the value is the only holder
    // again.
    v = as_value(object);
    EXPECT_EQ(deaths, 0);
    v.set_undefined();
    EXPECT_EQ(deaths, 1);
}

TEST(AsValue, AssigningAMemberOfTheOnlyHolderIsSafe)
{
    // The source lives inside an object that only the destination holds.
    int deaths = 0;
    as_object* holder = make<counted_object>(nullptr, &deaths);
    holder->set_member("inner", as_value(make<as_object>(nullptr)));
    holder->set_member("text", as_value("kept"));
    as_value v(holder);
    // The source is a member inside the holder, and v has the only reference to that holder.
    // Assigning drops the holder and its members, so the new value has to be secured before the
    // old one is released.
    v = *holder->m_members.get_ptr("inner");
    // The holder is gone, while its inner object lives on in v.
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(v.to_object() != nullptr);

    as_value w(make<counted_object>(nullptr, &deaths));
    w.to_object()->set_member("text", as_value("kept"));
    // The same situation with a string, whose text must be copied before the holder is destroyed.
    // The counter goes on from the first part, hence 2.
    w = *w.to_object()->m_members.get_ptr("text");
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(text_of(w), "kept");
}

void read_store(const fn_call& fn)
{
    // Recorded first, so that a call counts even when neither kind of this is present. In that
    // case the result is left as the caller passed it.
    record_call(fn);
    if (fn.this_ptr)
        fn.this_ptr->get_member("store", fn.result);
    else if (fn.this_value)
        *fn.result = as_value(std::string("primitive:").append(fn.this_value->to_string()).c_str());
}

void write_store(const fn_call& fn)
{
    record_call(fn);
    // Writes only with an object as this and exactly one argument; any other call is recorded and
    // otherwise ignored.
    if (fn.this_ptr && fn.nargs == 1)
        fn.this_ptr->set_member("store", fn.arg(0));
}

class AsValueProperty : public with_standard_tables {
protected:
    void SetUp() override
    {
        with_standard_tables::SetUp();
        // g_record is global, so without the reset the calls of an earlier test would spoil the
        // check for zero calls.
        g_record.reset();
        m_target = make<as_object>(nullptr);
        m_target->set_member("store", as_value(7));
        m_unbound = as_value(as_value(read_store), as_value(write_store));
        // The copy has to be made before a target is set. Copying an unbound property shares it,
        // but copying a bound one would store the getter's current result instead. The target
        // belongs to the copy, so m_unbound stays unbound.
        m_bound = m_unbound;
        m_bound.set_property_target(m_target);
    }
    smart_ptr<as_object> m_target;
    as_value m_unbound;
    as_value m_bound;
};

TEST_F(AsValueProperty, BoundPropertyConvertsThroughItsGetter)
{
    EXPECT_EQ(m_bound.to_number(), 7);
    EXPECT_EQ(text_of(m_bound), "7");
    EXPECT_TRUE(m_bound.to_bool());
    EXPECT_STREQ(m_bound._typeof(), "number");
    // The property is tried on both sides of ==, since the left operand decides how the comparison
    // is made.
    EXPECT_TRUE(m_bound == as_value(7));
    EXPECT_TRUE(as_value(7) == m_bound);
    EXPECT_TRUE(as_value("7") == m_bound);
    // The getter ran with the bound target as its this.
    EXPECT_EQ(g_record.this_ptr, m_target.get_ptr());

    // Goes through write_store, which puts 9 into the target's "store"; the value itself remains a
    // property and reads the 9 back through its getter.
    m_bound.set_property(as_value(9));
    EXPECT_EQ(m_bound.to_number(), 9);
    as_value out;
    m_bound.get_property(&out);
    EXPECT_EQ(out.to_number(), 9);
}

TEST_F(AsValueProperty, CopiesOfBoundAndUnboundProperties)
{
    as_value copy(m_bound);  // the getter's current result
    EXPECT_TRUE(copy.is_number());
    EXPECT_EQ(copy.to_number(), 7);

    as_value shared(m_unbound);  // the same property, still unbound
    EXPECT_TRUE(shared.is_property());
    EXPECT_EQ(shared.to_property(), m_unbound.to_property());
    EXPECT_EQ(shared.get_property_target(), nullptr);

    // Assigning a bound property to itself leaves it as it is.
    as_value& self = m_bound;
    // Without a check for assignment to itself, the property would be replaced by its getter's
    // result, the number 7.
    m_bound = self;
    EXPECT_TRUE(m_bound.is_property());
    EXPECT_EQ(m_bound.get_property_target(), m_target.get_ptr());
}

TEST_F(AsValueProperty, UnboundPropertyReadsUndefined)
{
    EXPECT_TRUE(std::isnan(m_unbound.to_number()));
    EXPECT_EQ(text_of(m_unbound), "undefined");
    m_unbound.set_property(as_value(1));  // dropped
    // Neither reading nor writing an unbound property reaches the functions behind it.
    EXPECT_EQ(g_record.calls, 0);
}

TEST_F(AsValueProperty, GetterWithPrimitiveThis)
{
    as_value out;
    // The string is passed as this, so the getter finds no object and takes its branch for
    // primitive values.
    m_unbound.get_property(as_value("abc"), &out);
    EXPECT_EQ(text_of(out), "primitive:abc");
    EXPECT_EQ(g_record.this_ptr, nullptr);
}

TEST_F(AsValueProperty, PropertyWithoutGetterOrSetter)
{
    // The braces matter: with parentheses this line would be parsed as the declaration of a
    // function.
    as_value read_only{as_value(read_store), as_value()};
    read_only.set_property_target(m_target);
    read_only.set_property(as_value(99));  // no setter: dropped
    EXPECT_EQ(read_only.to_number(), 7);
    EXPECT_EQ(read_only.to_property()->get_setter(), nullptr);

    as_value write_only(as_value(5), as_value(write_store));  // 5 is no function
    write_only.set_property_target(m_target);
    EXPECT_EQ(write_only.to_property()->get_getter(), nullptr);
    // Copying a bound property asks for its current value; with no getter to call, that is
    // undefined.
    as_value copy(write_only);
    EXPECT_TRUE(copy.is_undefined());
}

void reads_itself(const fn_call& fn)
{
    // Reading "self" runs this same getter again, so the recursion ends only when the runtime
    // refuses to go deeper.
    if (fn.this_ptr)
        fn.this_ptr->get_member("self", fn.result);
    *fn.result = as_value(fn.result->to_number());
}

TEST_F(AsValueProperty, GetterThatReadsItselfStops)
{
    // Has to exist before the read below, so that the message about the nesting is caught.
    log_lines log;
    m_target->set_member("self", as_value(as_value(reads_itself), as_value()));
    as_value out;
    ASSERT_TRUE(m_target->get_member("self", &out));
    // The result that ends the recursion converts to NaN, and each outer call passes the NaN on.
    EXPECT_TRUE(std::isnan(out.to_number()));
    EXPECT_TRUE(log.contains("nested too deeply"));
}

TEST_F(AsValueProperty, PrimitiveMembersComeFromTheStandardTables)
{
    // The string table gets a property and the number table a function. The lookups below use a
    // different case from the names registered here, yet find both.
    add_standard_method(BUILTIN_STRING_METHOD, "length", as_value(as_value(read_store), as_value()));
    add_standard_method(BUILTIN_NUMBER_METHOD, "toString", as_value(record_call));
    as_value out;
    EXPECT_TRUE(as_value("abc").get_member(swfrt::vx_string("LENGTH"), &out));
    // get_member hands out the property itself; its getter has not been called for "abc" at this
    // point.
    EXPECT_TRUE(out.is_property());
    EXPECT_TRUE(as_value(3).get_member(swfrt::vx_stringi("tostring"), &out));
    EXPECT_TRUE(out.is_function());
    // A marker value: the three failed lookups must leave it as it is.
    out = as_value(1);
    EXPECT_FALSE(as_value(true).get_member(swfrt::vx_stringi("nothing"), &out));
    EXPECT_FALSE(as_value().get_member(swfrt::vx_stringi("toString"), &out));
    EXPECT_FALSE(as_value(static_cast<as_object*>(nullptr)).get_member(swfrt::vx_stringi("x"), &out));
    EXPECT_EQ(out.to_number(), 1);  // untouched
}

TEST(AsValue, PlusEqualsAndInstances)
{
    as_value v("2");
    // The text is converted and added as a number: "2" and 3 give 5, not "23".
    v += 3;
    EXPECT_TRUE(v.is_number());
    EXPECT_EQ(v.to_number(), 5);

    as_value object_ctor(as_global_object_ctor);
    const as_function* ctor = object_ctor.to_function();
    ASSERT_NE(ctor, nullptr);
    // Numbers and strings count as instances of the Object constructor although they are not
    // objects; undefined does not.
    EXPECT_TRUE(as_value(1).is_instance_of(ctor));
    EXPECT_TRUE(as_value("s").is_instance_of(ctor));
    EXPECT_FALSE(as_value().is_instance_of(ctor));
    EXPECT_FALSE(as_value(1).is_instance_of(nullptr));

    as_value number_ctor(record_call);
    // The second place is the constructor for numbers, so 1 is an instance of it and the string
    // "1" is not. number_ctor was made separately from the same C++ function, and that is enough
    // to match.
    register_primitive_constructors(nullptr, record_call, nullptr);
    EXPECT_TRUE(as_value(1).is_instance_of(number_ctor.to_function()));
    EXPECT_FALSE(as_value("1").is_instance_of(number_ctor.to_function()));
    // The registration outlives this test, so it is cleared to keep record_call from standing as
    // the number constructor in later ones.
    register_primitive_constructors(nullptr, nullptr, nullptr);
}

} // namespace
} // namespace swfrt_test
