#pragma once

#include <cmath>

// A rotation as a quaternion (X, Y, Z, W); the identity is (0, 0, 0, 1). Also the script struct Quat.
// Sums run left to right in the order written, so that results are the same on every build.
template<typename T>
struct quaternionT
{
	T X = T(0), Y = T(0), Z = T(0), W = T(1);

	constexpr quaternionT() = default;
	constexpr quaternionT(T x, T y, T z, T w) : X(x), Y(y), Z(z), W(w) { }

	constexpr quaternionT operator+(const quaternionT& b) const { return { X + b.X, Y + b.Y, Z + b.Z, W + b.W }; }
	constexpr quaternionT operator-(const quaternionT& b) const { return { X - b.X, Y - b.Y, Z - b.Z, W - b.W }; }
	constexpr quaternionT operator-() const { return { -X, -Y, -Z, -W }; }
	constexpr quaternionT operator*(T s) const { return { X * s, Y * s, Z * s, W * s }; }
	constexpr quaternionT operator/(T s) const { return { X / s, Y / s, Z / s, W / s }; }

	// The Hamilton product: this rotation applied after b.
	constexpr quaternionT operator*(const quaternionT& b) const
	{
		return {
			W * b.X + X * b.W + Y * b.Z - Z * b.Y,
			Z * b.X + W * b.Y + b.W * Y - X * b.Z,
			W * b.Z + b.W * Z + X * b.Y - b.X * Y,
			W * b.W - b.X * X - Y * b.Y - b.Z * Z };
	}

	constexpr bool operator==(const quaternionT& b) const { return X == b.X && Y == b.Y && Z == b.Z && W == b.W; }
	constexpr bool operator!=(const quaternionT& b) const { return !(*this == b); }
};

// The conjugate (-X, -Y, -Z, W): the inverse rotation of a unit quaternion.
template<typename T> constexpr quaternionT<T> conjugate(const quaternionT<T>& q) { return { -q.X, -q.Y, -q.Z, q.W }; }

template<typename T> constexpr T dot(const quaternionT<T>& a, const quaternionT<T>& b)
{
	return a.X * b.X + a.Y * b.Y + a.Z * b.Z + a.W * b.W;
}

template<typename T> constexpr T lengthSquared(const quaternionT<T>& q) { return q.X * q.X + q.Y * q.Y + q.Z * q.Z + q.W * q.W; }
template<typename T> T length(const quaternionT<T>& q) { return std::sqrt(lengthSquared(q)); }

// Unit-length copy. A zero length gives the all-zero quaternion; a NaN length is divided by like any
// other, so NaN components stay visible.
template<typename T> quaternionT<T> normalize(const quaternionT<T>& q)
{
	T len = length(q);
	if (len == T(0))
		return { T(0), T(0), T(0), T(0) };
	return q / len;
}
