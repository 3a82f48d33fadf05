/*
 * Provides two-, three- and four-component vectors as plain value types, with arithmetic that
 * works component by component. The binary operators return new vectors, and the free functions
 * build on them: length takes the root of a vector's dot product with itself, and normalize
 * divides by that length. The aliases at the end fix the component type to float or double.
 */
#pragma once

#include <cmath>

// Small fixed-size vectors. vec3 is also the script type Vector (three floats, 12 bytes).

template<typename T>
struct vec2T
{
	// The initialisers make a default-constructed vector zero, which normalize relies on for its
	// fallback.
	T x = T(0), y = T(0);

	constexpr vec2T() = default;
	constexpr vec2T(T x, T y) : x(x), y(y) { }

	constexpr vec2T operator+(const vec2T& b) const { return { x + b.x, y + b.y }; }
	constexpr vec2T operator-(const vec2T& b) const { return { x - b.x, y - b.y }; }
	constexpr vec2T operator-() const { return { -x, -y }; }
	constexpr vec2T operator*(T s) const { return { x * s, y * s }; }
	// There is no check for zero: with floating-point components, dividing by 0 gives infinities
	// or NaN.
	constexpr vec2T operator/(T s) const { return { x / s, y / s }; }
	// The comparison is exact, without tolerance. For floating-point components 0 equals -0, and a
	// vector holding NaN is unequal even to itself.
	constexpr bool operator==(const vec2T& b) const { return x == b.x && y == b.y; }
	constexpr bool operator!=(const vec2T& b) const { return !(*this == b); }
};

template<typename T>
struct vec3T
{
	// The order and type of these members fix the memory layout, which the script type Vector
	// shares.
	T x = T(0), y = T(0), z = T(0);

	constexpr vec3T() = default;
	constexpr vec3T(T x, T y, T z) : x(x), y(y), z(z) { }
	// Being explicit, this keeps a plain number from turning into a vector unnoticed, for example
	// in a sum.
	explicit constexpr vec3T(T v) : x(v), y(v), z(v) { }

	constexpr vec3T operator+(const vec3T& b) const { return { x + b.x, y + b.y, z + b.z }; }
	constexpr vec3T operator-(const vec3T& b) const { return { x - b.x, y - b.y, z - b.z }; }
	constexpr vec3T operator-() const { return { -x, -y, -z }; }
	// This is the product of matching components, not a dot or cross product: (1,2,3) * (4,5,6)
	// gives (4,10,18).
	constexpr vec3T operator*(const vec3T& b) const { return { x * b.x, y * b.y, z * b.z }; }
	constexpr vec3T operator*(T s) const { return { x * s, y * s, z * s }; }
	constexpr vec3T operator/(T s) const { return { x / s, y / s, z / s }; }
	vec3T& operator+=(const vec3T& b) { x += b.x; y += b.y; z += b.z; return *this; }
	vec3T& operator-=(const vec3T& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
	// The factor is taken by value, so v *= v.x scales all three components by the old x.
	vec3T& operator*=(T s) { x *= s; y *= s; z *= s; return *this; }
	constexpr bool operator==(const vec3T& b) const { return x == b.x && y == b.y && z == b.z; }
	constexpr bool operator!=(const vec3T& b) const { return !(*this == b); }

	// An index other than 0 or 1 selects z, including negative ones and those above 2.
	T& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
	const T& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

template<typename T>
struct vec4T
{
	T x = T(0), y = T(0), z = T(0), w = T(0);

	constexpr vec4T() = default;
	constexpr vec4T(T x, T y, T z, T w) : x(x), y(y), z(z), w(w) { }
	constexpr vec4T(const vec3T<T>& v, T w) : x(v.x), y(v.y), z(v.z), w(w) { }

	constexpr vec3T<T> xyz() const { return { x, y, z }; }

	constexpr vec4T operator+(const vec4T& b) const { return { x + b.x, y + b.y, z + b.z, w + b.w }; }
	constexpr vec4T operator-(const vec4T& b) const { return { x - b.x, y - b.y, z - b.z, w - b.w }; }
	constexpr vec4T operator-() const { return { -x, -y, -z, -w }; }
	constexpr vec4T operator*(T s) const { return { x * s, y * s, z * s, w * s }; }
	constexpr vec4T operator/(T s) const { return { x / s, y / s, z / s, w / s }; }
	constexpr bool operator==(const vec4T& b) const { return x == b.x && y == b.y && z == b.z && w == b.w; }
	constexpr bool operator!=(const vec4T& b) const { return !(*this == b); }
};

// T is deduced from both arguments and they must agree, so a float vector needs 2.0f * v; 2 * v
// does not compile.
template<typename T> constexpr vec2T<T> operator*(T s, const vec2T<T>& v) { return v * s; }
template<typename T> constexpr vec3T<T> operator*(T s, const vec3T<T>& v) { return v * s; }
template<typename T> constexpr vec4T<T> operator*(T s, const vec4T<T>& v) { return v * s; }

template<typename T> constexpr T dot(const vec2T<T>& a, const vec2T<T>& b) { return a.x * b.x + a.y * b.y; }
template<typename T> constexpr T dot(const vec3T<T>& a, const vec3T<T>& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
template<typename T> constexpr T dot(const vec4T<T>& a, const vec4T<T>& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// The order of the arguments sets the sign: (1,0,0) with (0,1,0) gives (0,0,1), and swapping them
// gives (0,0,-1).
template<typename T> constexpr vec3T<T> cross(const vec3T<T>& a, const vec3T<T>& b)
{
	return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

template<typename T> T length(const vec2T<T>& v) { return std::sqrt(dot(v, v)); }
template<typename T> T length(const vec3T<T>& v) { return std::sqrt(dot(v, v)); }
template<typename T> T length(const vec4T<T>& v) { return std::sqrt(dot(v, v)); }

// Unit-length copy; a vector too short to give a direction becomes zero instead of NaN.
template<typename T> vec3T<T> normalize(const vec3T<T>& v)
{
	T len = length(v);
	// A NaN length also fails this comparison, so a vector holding NaN becomes zero too. The same
	// limit applies to double vectors.
	return len > T(1.1920928955078125e-7) ? v / len : vec3T<T>();
}

using vec2 = vec2T<float>;
using vec3 = vec3T<float>;
using vec4 = vec4T<float>;
using dvec2 = vec2T<double>;
using dvec3 = vec3T<double>;
using dvec4 = vec4T<double>;
