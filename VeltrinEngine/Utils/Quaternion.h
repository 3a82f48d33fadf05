#pragma once

// A rotation as a quaternion (X, Y, Z, W); the identity is (0, 0, 0, 1). Also the script struct Quat.
template<typename T>
struct quaternionT
{
	T X = T(0), Y = T(0), Z = T(0), W = T(1);

	constexpr quaternionT() = default;
	constexpr quaternionT(T x, T y, T z, T w) : X(x), Y(y), Z(z), W(w) { }

	constexpr bool operator==(const quaternionT& b) const { return X == b.X && Y == b.Y && Z == b.Z && W == b.W; }
	constexpr bool operator!=(const quaternionT& b) const { return !(*this == b); }
};
